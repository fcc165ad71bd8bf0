#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Free frames per size class of 64 bytes, up to 2 KiB; bigger frames go to the heap each time.
// Per thread, so no locking; a frame freed on another thread simply joins that thread's list.
// Under AddressSanitizer every frame goes to the heap, so a use after the end is still caught.
//
// A class that runs dry is refilled with a whole slab of frames in one allocation, and the
// scheduler stocks the small classes when it is made. Frames taken one at a time would grow
// the pool in play each time more routines of a size than ever before are alive at once (a
// crowd's calming checks all running after a fight), however many were made and let go at
// load: those only ever filled the pool up to the most that were alive together then.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;
constexpr std::size_t kSlabBytes = 16 * 1024;
constexpr std::size_t kStockedClasses = 8;  // frames up to 512 bytes: nearly every routine
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleFrames = false;
#else
constexpr bool kRecycleFrames = true;
#endif
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* freeFrames[kFrameClasses];  // trivially destroyed: frames may end late

std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }  // 1 and up

// One allocation carved into frames of class c, all put on its free list. Slabs are kept for
// the thread's life, as the frames on the lists always were.
void AddSlab(std::size_t c) {
    const std::size_t bytes = c * kFrameGrain, count = std::max<std::size_t>(1, kSlabBytes / bytes);
    auto* slab = static_cast<unsigned char*>(::operator new(bytes * count));
    FreeFrame*& head = freeFrames[c - 1];
    for (std::size_t i = count; i-- > 0;) {
        auto* f = reinterpret_cast<FreeFrame*>(slab + i * bytes);
        f->next = head;
        head = f;
    }
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (!kRecycleFrames || c == 0 || c > kFrameClasses) return ::operator new(size);
    FreeFrame*& head = freeFrames[c - 1];
    if (!head) AddSlab(c);
    FreeFrame* f = head;
    head = f->next;
    return f;
}

void Routine::StockFrames() {
    if (!kRecycleFrames) return;
    for (std::size_t c = 1; c <= kStockedClasses; ++c)
        if (!freeFrames[c - 1]) AddSlab(c);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (!kRecycleFrames || c == 0 || c > kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c - 1];
    freeFrames[c - 1] = f;
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    if (seconds <= 0)
        p.scheduler->WaitFrame(p.slot);
    else
        p.scheduler->WaitScaled(p.slot, p.scheduler->ScaledNow() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    if (seconds <= 0)
        p.scheduler->WaitFrame(p.slot);
    else
        p.scheduler->WaitReal(p.slot, p.scheduler->RealNow() + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitFrame(h.promise().slot); }

void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitUntil(h.promise().slot, &condition);
}

RoutineScheduler::RoutineScheduler() {
    Routine::StockFrames();
    due_.reserve(256);
    thisFrame_.reserve(256);
    nextFrame_.reserve(256);
    slots_.reserve(256);
    free_.reserve(256);
    scaled_.reserve(256);
    real_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back({});
        // Every slot may come back free at once: the room for that is made now, with the slot.
        if (free_.capacity() < slots_.size()) free_.reserve(slots_.capacity());
    }
    Slot& s = slots_[slot];
    s.handle = h;
    s.owner = owner;
    s.until = nullptr;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    owner->routines_.push_back(slot);
    ++live_;
    Resume(slot);
}

void RoutineScheduler::Resume(uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.handle || s.running) return;
    s.running = true;
    Routine::Handle h = s.handle;
    h.resume();
    Slot& after = slots_[slot];  // slots_ may have grown while the routine ran
    after.running = false;
    if (after.killRequested || h.done()) Kill(slot);
}

void RoutineScheduler::Kill(uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.handle) return;
    if (s.running) {  // a routine that stops itself ends at its next wait
        s.killRequested = true;
        return;
    }
    Routine::Handle h = s.handle;
    Component* owner = s.owner;
    s.handle = {};
    s.owner = nullptr;
    s.until = nullptr;
    s.killRequested = false;
    ++s.generation;
    free_.push_back(slot);
    --live_;
    if (owner) {
        owner->routines_.Remove(slot);
    }
    h.destroy();
}

void RoutineScheduler::StopAll(Component* owner) {
    // Oldest first, in place (no copy of the list): a kill takes its slot out of the list, a
    // running one stays until its next wait; the ones started meanwhile come after and are kept.
    auto& mine = owner->routines_;
    size_t i = 0;
    for (size_t left = mine.size(); left > 0 && i < mine.size(); --left) {
        const uint32_t slot = mine[i];
        Kill(slot);
        if (i < mine.size() && mine[i] == slot) ++i;
    }
}

void RoutineScheduler::Clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].handle) {
            slots_[i].running = false;
            Kill(i);
        }
    scaled_.clear();
    real_.clear();
    nextFrame_.clear();
    untils_.clear();
}

void RoutineScheduler::WaitScaled(uint32_t slot, double at) {
    scaled_.push_back({at, slot, slots_[slot].generation, order_++});
    std::push_heap(scaled_.begin(), scaled_.end(), std::greater<>{});
}

void RoutineScheduler::WaitReal(uint32_t slot, double at) {
    real_.push_back({at, slot, slots_[slot].generation, order_++});
    std::push_heap(real_.begin(), real_.end(), std::greater<>{});
}

void RoutineScheduler::WaitFrame(uint32_t slot) {
    nextFrame_.push_back({slot, slots_[slot].generation, Time::frameCount});
}

void RoutineScheduler::WaitUntil(uint32_t slot, const std::function<bool()>* condition) {
    slots_[slot].until = condition;
    untils_.push_back({slot, slots_[slot].generation});
}

void RoutineScheduler::PopDue(std::vector<Wake>& heap, double now) {
    due_.clear();
    while (!heap.empty() && heap.front().at <= now) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
        due_.push_back({heap.back().slot, heap.back().generation});
        heap.pop_back();
    }
    for (size_t i = 0; i < due_.size(); ++i)
        if (slots_[due_[i].slot].generation == due_[i].generation) Resume(due_[i].slot);
}

void RoutineScheduler::Tick(double scaledNow, double realNow) {
    active_ = this;
    scaledNow_ = scaledNow;
    realNow_ = realNow;
    // A wait of one frame asked for during this frame (in Update, say) is due on the next one.
    thisFrame_.swap(nextFrame_);
    nextFrame_.clear();
    for (size_t i = 0; i < thisFrame_.size(); ++i) {
        const Ref r = thisFrame_[i];
        if (slots_[r.slot].generation != r.generation) continue;
        if (r.frame < Time::frameCount)
            Resume(r.slot);
        else
            nextFrame_.push_back(r);
    }
    thisFrame_.clear();
    PopDue(scaled_, scaledNow);
    PopDue(real_, realNow);
    if (!untils_.empty()) {
        due_.clear();
        size_t keep = 0;
        for (size_t i = 0; i < untils_.size(); ++i) {
            Ref r = untils_[i];
            Slot& s = slots_[r.slot];
            if (s.generation != r.generation || !s.until) continue;
            if ((*s.until)()) {
                s.until = nullptr;
                due_.push_back(r);
            } else {
                untils_[keep++] = r;
            }
        }
        untils_.resize(keep);
        for (size_t i = 0; i < due_.size(); ++i)
            if (slots_[due_[i].slot].generation == due_[i].generation) Resume(due_[i].slot);
    }
}

}  // namespace engine
