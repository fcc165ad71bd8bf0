#pragma once
// Keeps every suspended routine and resumes the due ones. Cost per frame follows the number of
// routines that are due, not the number waiting: timed waits sit in two heaps (scaled, real).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    void Start(Component* owner, Routine routine);
    void StopAll(Component* owner);
    void Clear();  // destroys every routine

    // Resumes what is due at these clocks; called once per frame by the world.
    void Tick(double scaledNow, double realNow);
    size_t Count() const { return live_; }

    // Called by the awaiters from inside a suspending routine.
    void WaitScaled(uint32_t slot, double wakeAt);
    void WaitReal(uint32_t slot, double wakeAt);
    void WaitFrame(uint32_t slot);
    void WaitUntil(uint32_t slot, const std::function<bool()>* condition);

    static RoutineScheduler* Active() { return active_; }
    double ScaledNow() const { return scaledNow_; }
    double RealNow() const { return realNow_; }

private:
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint32_t generation = 0;
        const std::function<bool()>* until = nullptr;
        bool running = false;
        bool killRequested = false;
    };
    struct Wake {
        double at;
        uint32_t slot;
        uint32_t generation;
        uint64_t order;  // FIFO among equal times
        bool operator>(const Wake& o) const { return at != o.at ? at > o.at : order > o.order; }
    };
    struct Ref {
        uint32_t slot, generation;
        long long frame = 0;  // next-frame waits: the frame that asked
    };
    void Resume(uint32_t slot);
    void Kill(uint32_t slot);
    void PopDue(std::vector<Wake>& heap, double now);

    static inline RoutineScheduler* active_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Wake> scaled_, real_;
    std::vector<Ref> nextFrame_, thisFrame_, untils_, due_;
    size_t live_ = 0;
    uint64_t order_ = 0;
    double scaledNow_ = 0, realNow_ = 0;
};

}  // namespace engine
