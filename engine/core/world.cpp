/*
 * Keeps the objects and their components and steps them through each frame: frame-start system
 * calls, pending Starts, fixed steps, Update, routines, LateUpdate and rendering, then destruction
 * and end-of-frame work. Destroy only marks things and queues them; FlushDestroyQueue later runs
 * the closing callbacks and frees the memory. The frame lists hold plain pointers, so Forget
 * blanks a dying component's entries before it is freed, and Compact closes the gaps once no pass
 * is running. Callbacks may create, destroy or switch things at nearly every step, which is why
 * loops go by index, lists are swapped out before use and flags are set before calls.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// A long frame is caught up with at most this many physics steps.
constexpr int kMaxFixedSteps = 8;
}  // namespace

World::World() {
    current_ = this;
    components_.reserve(1024);
    starting_.reserve(256);
    startBatch_.reserve(256);
    for (auto& list : phases_) list.reserve(1024);
}

World::~World() {
    // The systems are still attached here, so they hear of each component destroyed. They are
    // detached afterwards, so that their own destructors don't call into a world that is gone.
    DestroyAll();
    for (System* s : systems_) s->world_ = nullptr;
    if (current_ == this) current_ = nullptr;
}

System::~System() {
    if (world_) world_->RemoveSystem(this);
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = o.get();
    ++changes_;
    ++hierarchyChanges_;
    objects_.push_back(std::move(o));
    // Destroy ignores an object until this is set.
    raw->live_ = true;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->activeInHierarchy_);
    return raw;
}

// Works in three rounds over the whole batch: enlist every component, call OnLoaded, then activate
// from the roots down.
void World::Adopt(std::vector<std::unique_ptr<GameObject>> objects, const std::vector<GameObject*>& roots) {
    ++changes_;
    ++hierarchyChanges_;
    // Everything is attached first, so that Awake of one object can find the others.
    const size_t first = objects_.size();
    for (auto& o : objects) {
        o->live_ = true;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) Enlist(c.get());
        objects_.push_back(std::move(o));
    }
    // By index: OnLoaded may add objects (and components) of its own, which get none.
    const size_t end = objects_.size();
    for (size_t i = first; i < end; ++i)
        for (size_t k = 0, n = objects_[i]->components_.size(); k < n; ++k) objects_[i]->components_[k]->OnLoaded();
    // A root hung under an existing parent takes that parent's state; one without a parent counts
    // as being under an active one.
    for (GameObject* r : roots) r->UpdateActiveInHierarchy(r->parent_ ? r->parent_->activeInHierarchy_ : true, true);
}

// The component remembers its place in each list, so Rest and Forget reach its entries without a
// search.
void World::Enlist(Component* c) {
    ++componentsAdded_;
    c->index_ = components_.size();
    components_.push_back(c);
    for (int k = 0; k < 3; ++k) {
        // Each set bit leaves out one pass: with the value 5 (bits 0 and 2) the component joins
        // only the Update list.
        if (c->unusedPhases_ & (1u << k)) continue;
        c->phaseSlot_[k] = uint32_t(phases_[k].size());
        phases_[k].push_back({c, 0});
    }
}

void World::Register(Component* c) {
    Enlist(c);
    if (c->object_->activeInHierarchy_) ActivationChanged(c, true);
}

// The flag passed in is not used. The wanted state is worked out from the object and the component
// and compared with enabledCalled_, so a repeated call with nothing changed runs no callback
// twice.
void World::ActivationChanged(Component* c, bool) {
    ++changes_;
    if (c->destroyed_) return;
    bool objectActive = c->object_->activeInHierarchy_;
    if (objectActive && !c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed the component or switched its object off, so both are read
        // again before OnEnable.
        if (c->destroyed_) return;
        objectActive = c->object_->activeInHierarchy_;
    }
    bool wanted = objectActive && c->enabled_;
    if (wanted && !c->enabledCalled_) {
        // Set before OnEnable runs, so a nested call from inside it doesn't enable the component a
        // second time.
        c->enabledCalled_ = true;
        for (int k = 1; k < 3; ++k) Rest(c, k, 0);  // enabled again, it is called again
        c->Recheck();
        c->OnEnable();
        // Start runs once in a component's life, and startQueued_ keeps it from being queued twice
        // when it is switched off and on before its turn.
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            starting_.push_back(c);
        }
    } else if (!wanted && c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->Recheck();
        c->OnDisable();
    }
    // Routines end when the object goes inactive; disabling just the component leaves them
    // running.
    if (!c->object_->activeInHierarchy_) c->StopAllRoutines();
}

void World::Reparented(GameObject*) {
    ++changes_;
    ++hierarchyChanges_;
}

// Components enabled by a Start in this batch go into the other list and wait for the next call.
void World::RunStarts() {
    if (starting_.empty()) return;
    // The two lists trade places, so each keeps its capacity and a Start allocates nothing here.
    std::vector<Component*>& batch = startBatch_;
    batch.clear();
    batch.swap(starting_);
    if (starting_.capacity() < batch.capacity()) starting_.reserve(batch.capacity());
    for (Component* c : batch) {
        // Cleared before the checks, so that a component skipped here can be queued again.
        c->startQueued_ = false;
        // Destroy only marks a component, so one destroyed by an earlier Start in the batch can
        // still be read here.
        if (c->destroyed_ || c->started_) continue;
        if (!c->IsActiveAndEnabled()) continue;  // queued again on its next OnEnable
        c->started_ = true;
        c->Recheck();
        c->Start();
    }
    batch.clear();
}

template <int phase, class Call>
void World::CallPhase(Call call) {
    // Components added meanwhile wait for the next pass; the count is fixed here. The list may
    // grow (and move) under a call, so each entry is read through the vector.
    std::vector<PhaseEntry>& list = phases_[phase];
    const size_t n = list.size();
    const auto frame = static_cast<unsigned long long>(Time::frameCount);
    // A count and not a flag, so a pass run inside another doesn't let Compact move entries under
    // the outer one.
    ++dispatching_;
    // Components live all over the heap: ask for the ones a few calls ahead early (not the
    // resting ones, which are not touched at all).
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n && list[i + kAhead].wakeFrame <= frame) __builtin_prefetch(list[i + kAhead].component);
        const PhaseEntry e = list[i];
        // With wakeFrame 120 the entry is passed over up to frame 119 and called again in frame
        // 120.
        if (e.wakeFrame > frame) continue;
        if (e.component->runnable_) call(e.component);
    }
    --dispatching_;
}

void World::Rest(Component* c, int phase, unsigned long long wakeFrame) {
    const uint32_t slot = c->phaseSlot_[phase];
    // The slot may be kNoSlot or the entry may have been given up, so it is changed only if it
    // still holds this component.
    if (slot < phases_[phase].size() && phases_[phase][slot].component == c) phases_[phase][slot].wakeFrame = wakeFrame;
}

void World::Frame(float realSeconds) {
    current_ = this;
    inFrame_ = true;
    // The cap comes before the scale: 0.25 real seconds with a cap of 0.1 and timeScale 0.5 gives
    // 0.05 scaled seconds, while the unscaled clock still moves on by 0.25.
    float scaledFrame = std::min(realSeconds, Time::maximumDeltaTime) * Time::timeScale;
    Time::unscaledDeltaTime = realSeconds;
    Time::deltaTime = scaledFrame;
    Time::unscaledTime += realSeconds;
    Time::realtimeSinceStartup += realSeconds;
    Time::time += scaledFrame;
    ++Time::frameCount;

    // Moved over at the start of the frame, so work added from here on waits for the end of the
    // following one.
    if (!endOfNextFrame_.empty()) {
        for (auto& w : endOfNextFrame_) endOfFrame_.push_back(std::move(w));
        endOfNextFrame_.clear();
    }
    // By index: a system may add another while the world steps them (the ads start-up does).
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameStart();
    RunStarts();

    // Fixed steps from an accumulator of scaled time, with a bounded catch-up.
    fixedAccumulator_ += scaledFrame;
    int steps = 0;
    const float step = Time::fixedDeltaTime;
    // With a step of 0.02 and 0.05 gathered, two steps run and about 0.01 carries over. The small
    // tolerance keeps float rounding from putting off a step that is due, and a step of 0 or less
    // runs none.
    while (step > 0 && fixedAccumulator_ >= step - 1e-6f && steps < kMaxFixedSteps) {
        Time::inFixedStep = true;
        Time::deltaTime = step;
        CallPhase<0>([](Component* c) { c->FixedUpdate(); });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep();
        fixedAccumulator_ -= step;
        ++steps;
    }
    // Drops what the step limit left behind: with a step of 0.01 and 0.1 gathered, eight steps
    // leave 0.02, which is cut to 0.01, so a slow stretch doesn't pile up debt.
    if (steps == kMaxFixedSteps) fixedAccumulator_ = std::min(fixedAccumulator_, step);
    Time::inFixedStep = false;
    Time::deltaTime = scaledFrame;

    // Components enabled during the fixed steps get their Start before their first Update.
    RunStarts();
    CallPhase<1>([](Component* c) { c->Update(); });
    routines_.Tick(Time::time, Time::unscaledTime);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPostUpdate();
    CallPhase<2>([](Component* c) { c->LateUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();

    // Comes after rendering, so what was destroyed through the queue during the passes keeps its
    // memory until here.
    FlushDestroyQueue();
    if (!endOfFrame_.empty()) {
        std::vector<std::function<void()>> work;
        // Work that adds more work fills the emptied list, which runs at the end of the next frame
        // and not in this loop.
        work.swap(endOfFrame_);
        for (auto& w : work) w();
        // The work may itself destroy objects, as a scene switch does; they go now and not a frame
        // later.
        FlushDestroyQueue();
    }
    Compact();
    Prefs::FlushIfDirty();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndFrame();
    inFrame_ = false;
}

// The whole subtree is marked at once, so its components count as destroyed right away, but only
// the top object is queued, as DestroyNow walks down from it.
void World::Destroy(GameObject* o) {
    if (!o || o->destroyed_) return;
    if (!o->live_) return;
    ++changes_;
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyed_ = true;
        for (auto& c : g->components_) {
            c->destroyed_ = true;
            c->Recheck();
        }
        for (GameObject* ch : g->children_) stack.push_back(ch);
    }
    doomedObjects_.push_back(o);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    ++changes_;
    c->destroyed_ = true;
    c->Recheck();
    doomedComponents_.push_back(c);
}

void World::DontDestroyOnLoad(GameObject* o) {
    while (o->parent_) o = o->parent_;  // only whole trees survive
    // Only the root carries the flag, as DestroyScene looks at nothing but roots.
    o->dontDestroyOnLoad_ = true;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> r;
    for (auto& o : objects_)
        if (!o->parent_ && !o->destroyed_) r.push_back(o.get());
    return r;
}

// A bare name matches an active object at any depth, the earliest created first. With a slash the
// first part must be a root: "/Level/Door" looks for "Door" under a root named "Level", and goes
// on to the next root of that name if the first has none.
GameObject* World::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed_ || !o->activeInHierarchy_) continue;
        if (slash == std::string_view::npos) {
            if (o->name == path) return o.get();
        } else if (!o->parent_ && o->name == first) {
            if (GameObject* g = o->FindChild(path.substr(slash + 1)); g && g->activeInHierarchy_) return g;
        }
    }
    return nullptr;
}

// Unlike Find, a bare name matches roots only, and inactive objects count too.
GameObject* World::FindAny(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed_ || o->parent_ || o->name != first) continue;
        if (slash == std::string_view::npos) return o.get();
        if (GameObject* g = o->FindChild(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

// A system belongs to one world at a time: adding it here takes it out of its former one, and
// adding it twice does nothing. Systems are called in the order they were added.
void World::AddSystem(System* s) {
    if (s->world_ == this) return;
    if (s->world_) s->world_->RemoveSystem(s);
    s->world_ = this;
    systems_.push_back(s);
}

void World::RemoveSystem(System* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
    if (s->world_ == this) s->world_ = nullptr;
}

// Outside a frame the work runs at once, before this returns.
void World::AtEndOfFrame(std::function<void()> work) {
    if (inFrame_)
        endOfFrame_.push_back(std::move(work));
    else
        work();
}

void World::AtEndOfFrameNext(std::function<void()> work) { endOfNextFrame_.push_back(std::move(work)); }

void World::FlushDestroyQueue() {
    // OnDisable and OnDestroy may destroy more, so this goes round until both queues stay empty;
    // each round works on swapped-out lists that the callbacks can't grow.
    while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
        std::vector<Component*> comps;
        comps.swap(doomedComponents_);
        for (Component* c : comps) {
            GameObject* o = c->object_;
            if (o->destroyed_) continue;  // goes with its object
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->Recheck();
                c->OnDisable();
            }
            c->StopAllRoutines();
            // A component that never had its Awake gets no OnDestroy either.
            if (c->awoken_) c->OnDestroy();
            for (System* s : systems_) s->OnComponentDestroyed(c);
            // Must come before the erase below, which frees the component while the frame lists
            // would still point at it.
            Forget(c);
            dirtyComponents_ = true;
            auto& list = o->components_;
            list.erase(std::find_if(list.begin(), list.end(), [c](auto& u) { return u.get() == c; }));
        }
        std::vector<GameObject*> objs;
        objs.swap(doomedObjects_);
        // One sweep of the object list for the whole batch: unloading a scene of many roots
        // stays linear.
        std::vector<GameObject*> released;
        for (GameObject* o : objs) DestroyNow(o, released);
        if (released.empty()) continue;
        // Sorted so that each object is looked up by halving: among 1,000 released ones that takes
        // about 10 comparisons.
        std::sort(released.begin(), released.end());
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [&](const std::unique_ptr<GameObject>& u) {
                                          return std::binary_search(released.begin(), released.end(), u.get());
                                      }),
                       objects_.end());
    }
}

// Runs the closing callbacks for a tree and adds its objects to released; the caller frees them.
// Everything is disabled before the first OnDestroy, so that callback finds the rest of the tree
// already switched off but still in memory.
void World::DestroyNow(GameObject* root, std::vector<GameObject*>& released) {
    // A child destroyed in the same batch as its parent has been taken down already (it stays in
    // the doomed parent's list of children): nothing of it is called twice.
    if (!root->life_->alive) return;
    ++changes_;
    ++hierarchyChanges_;
    // Callbacks first for the whole tree, then the memory.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        // Marked again, as a child may have been attached after Destroy marked the tree.
        g->destroyed_ = true;
        for (GameObject* ch : g->children_)
            if (ch->life_->alive) stack.push_back(ch);
    }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            c->destroyed_ = true;
            c->Recheck();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            c->StopAllRoutines();
        }
        g->activeInHierarchy_ = false;
    }
    for (GameObject* g : tree)
        for (auto& c : g->components_) {
            if (c->awoken_) c->OnDestroy();
            // Stopped a second time, since an OnDisable or OnDestroy may have started new
            // routines.
            c->StopAllRoutines();
            for (System* s : systems_) s->OnComponentDestroyed(c.get());
            Forget(c.get());
            c->life_->alive = false;
        }
    dirtyComponents_ = true;
    // A parent that is doomed too keeps the pointer, as its own list goes with it.
    if (root->parent_ && !root->parent_->destroyed_) {
        auto& sib = root->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    }
    for (GameObject* g : tree) g->life_->alive = false;
    released.insert(released.end(), tree.begin(), tree.end());
}

// Entries are blanked and not erased, so the positions of the others hold for a pass that is under
// way.
void World::Forget(Component* c) {
    if (c->index_ < components_.size() && components_[c->index_] == c) components_[c->index_] = nullptr;
    for (int k = 0; k < 3; ++k) {
        uint32_t slot = c->phaseSlot_[k];
        if (slot < phases_[k].size() && phases_[k][slot].component == c) phases_[k][slot] = {&vacant_, 0};
        c->phaseSlot_[k] = Component::kNoSlot;
    }
    if (c->startQueued_) starting_.erase(std::remove(starting_.begin(), starting_.end(), c), starting_.end());
    dirtyComponents_ = true;
}

void World::Compact() {
    // While a pass runs the mark stays set, so a later call does the sweep.
    if (!dirtyComponents_ || dispatching_) return;
    dirtyComponents_ = false;
    size_t k = 0;
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]) {
            components_[i]->index_ = k;
            // Packs in place and in order; k never passes i, so nothing is overwritten before it
            // is read.
            components_[k++] = components_[i];
        }
    components_.resize(k);
    for (int phase = 0; phase < 3; ++phase) {
        std::vector<PhaseEntry>& list = phases_[phase];
        const uint8_t bit = uint8_t(1u << phase);
        size_t kept = 0;
        for (const PhaseEntry e : list) {
            Component* c = e.component;
            if (c == &vacant_) continue;
            // The component has no use for this pass any more and leaves its list, but stays in
            // the others.
            if (c->unusedPhases_ & bit) {
                c->phaseSlot_[phase] = Component::kNoSlot;
                continue;
            }
            // Slots follow the move: in a list of A, a vacant entry and B, B goes from slot 2 to
            // slot 1.
            c->phaseSlot_[phase] = uint32_t(kept);
            list[kept++] = e;
        }
        list.resize(kept);
    }
}

void World::DestroyScene() {
    // Roots() hands back its own list, so marking objects doesn't disturb the loop. The flush then
    // frees them before this returns, without waiting for the end of a frame.
    for (GameObject* r : Roots())
        if (!r->dontDestroyOnLoad_) Destroy(r);
    FlushDestroyQueue();
    Compact();
}

// Takes the objects kept across loads as well, and drops the remaining routines last, after the
// callbacks that might start some.
void World::DestroyAll() {
    for (GameObject* r : Roots()) Destroy(r);
    FlushDestroyQueue();
    Compact();
    routines_.Clear();
}

}  // namespace engine
