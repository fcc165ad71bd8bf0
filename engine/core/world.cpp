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
    unused_.reserve(1024);
}

World::~World() {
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
    raw->live_ = true;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->activeInHierarchy_);
    return raw;
}

void World::Adopt(std::vector<std::unique_ptr<GameObject>> objects, const std::vector<GameObject*>& roots) {
    ++changes_;
    ++hierarchyChanges_;
    // Everything is attached first, so that Awake of one object can find the others.
    for (auto& o : objects) {
        o->live_ = true;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) {
            ++componentsAdded_;
            c->index_ = components_.size();
            components_.push_back(c.get());
            unused_.push_back(0);
        }
        objects_.push_back(std::move(o));
    }
    for (GameObject* r : roots) r->UpdateActiveInHierarchy(r->parent_ ? r->parent_->activeInHierarchy_ : true, true);
}

void World::Register(Component* c) {
    ++componentsAdded_;
    c->index_ = components_.size();
    components_.push_back(c);
    unused_.push_back(0);
    if (c->object_->activeInHierarchy_) ActivationChanged(c, true);
}

void World::ActivationChanged(Component* c, bool) {
    ++changes_;
    if (c->destroyed_) return;
    bool objectActive = c->object_->activeInHierarchy_;
    if (objectActive && !c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (c->destroyed_) return;
        objectActive = c->object_->activeInHierarchy_;
    }
    bool wanted = objectActive && c->enabled_;
    if (wanted && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            starting_.push_back(c);
        }
    } else if (!wanted && c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (!c->object_->activeInHierarchy_) c->StopAllRoutines();
}

void World::Reparented(GameObject*) {
    ++changes_;
    ++hierarchyChanges_;
}

void World::RunStarts() {
    if (starting_.empty()) return;
    std::vector<Component*> batch;
    batch.swap(starting_);
    for (Component* c : batch) {
        c->startQueued_ = false;
        if (c->destroyed_ || c->started_) continue;
        if (!c->IsActiveAndEnabled()) continue;  // queued again on its next OnEnable
        c->started_ = true;
        c->Start();
    }
}

template <uint8_t unusedBit, class Call>
void World::CallAll(Call call) {
    // Components added meanwhile wait for the next pass; the count is fixed here.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        if (unused_[i] & unusedBit) continue;
        Component* c = components_[i];
        if (c && c->started_ && c->enabledCalled_ && !c->destroyed_) {
            call(c);
            // A component's memory lives until the end of the frame, even if it was destroyed.
            if (c->unusedPhases_ & unusedBit) unused_[i] |= unusedBit;
        }
    }
}

void World::Frame(float realSeconds) {
    current_ = this;
    inFrame_ = true;
    float scaledFrame = std::min(realSeconds, Time::maximumDeltaTime) * Time::timeScale;
    Time::unscaledDeltaTime = realSeconds;
    Time::deltaTime = scaledFrame;
    Time::unscaledTime += realSeconds;
    Time::realtimeSinceStartup += realSeconds;
    Time::time += scaledFrame;
    ++Time::frameCount;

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
    while (step > 0 && fixedAccumulator_ >= step - 1e-6f && steps < kMaxFixedSteps) {
        Time::inFixedStep = true;
        Time::deltaTime = step;
        CallAll<Component::kNoFixedUpdate>([](Component* c) { c->FixedUpdate(); });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep();
        fixedAccumulator_ -= step;
        ++steps;
    }
    if (steps == kMaxFixedSteps) fixedAccumulator_ = std::min(fixedAccumulator_, step);
    Time::inFixedStep = false;
    Time::deltaTime = scaledFrame;

    RunStarts();
    {
        CallAll<Component::kNoUpdate>([](Component* c) { c->Update(); });
    }
    routines_.Tick(Time::time, Time::unscaledTime);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPostUpdate();
    {
        CallAll<Component::kNoLateUpdate>([](Component* c) { c->LateUpdate(); });
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();

    FlushDestroyQueue();
    if (!endOfFrame_.empty()) {
        std::vector<std::function<void()>> work;
        work.swap(endOfFrame_);
        for (auto& w : work) w();
        FlushDestroyQueue();
    }
    Compact();
    Prefs::FlushIfDirty();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndFrame();
    inFrame_ = false;
}

void World::Destroy(GameObject* o) {
    if (!o || o->destroyed_) return;
    if (!o->live_) return;
    ++changes_;
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyed_ = true;
        for (auto& c : g->components_) c->destroyed_ = true;
        for (GameObject* ch : g->children_) stack.push_back(ch);
    }
    doomedObjects_.push_back(o);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    ++changes_;
    c->destroyed_ = true;
    doomedComponents_.push_back(c);
}

void World::DontDestroyOnLoad(GameObject* o) {
    while (o->parent_) o = o->parent_;  // only whole trees survive
    o->dontDestroyOnLoad_ = true;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> r;
    for (auto& o : objects_)
        if (!o->parent_ && !o->destroyed_) r.push_back(o.get());
    return r;
}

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

void World::AtEndOfFrame(std::function<void()> work) {
    if (inFrame_)
        endOfFrame_.push_back(std::move(work));
    else
        work();
}

void World::AtEndOfFrameNext(std::function<void()> work) { endOfNextFrame_.push_back(std::move(work)); }

void World::FlushDestroyQueue() {
    while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
        std::vector<Component*> comps;
        comps.swap(doomedComponents_);
        for (Component* c : comps) {
            GameObject* o = c->object_;
            if (o->destroyed_) continue;  // goes with its object
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            c->StopAllRoutines();
            if (c->awoken_) c->OnDestroy();
            for (System* s : systems_) s->OnComponentDestroyed(c);
            Forget(c);
            dirtyComponents_ = true;
            auto& list = o->components_;
            list.erase(std::find_if(list.begin(), list.end(), [c](auto& u) { return u.get() == c; }));
        }
        std::vector<GameObject*> objs;
        objs.swap(doomedObjects_);
        for (GameObject* o : objs) DestroyNow(o);
    }
}

void World::DestroyNow(GameObject* root) {
    ++changes_;
    ++hierarchyChanges_;
    // Callbacks first for the whole tree, then the memory.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        g->destroyed_ = true;
        for (GameObject* ch : g->children_) stack.push_back(ch);
    }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            c->destroyed_ = true;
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
            c->StopAllRoutines();
            for (System* s : systems_) s->OnComponentDestroyed(c.get());
            Forget(c.get());
            c->life_->alive = false;
        }
    dirtyComponents_ = true;
    if (root->parent_ && !root->parent_->destroyed_) {
        auto& sib = root->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    }
    for (GameObject* g : tree) g->life_->alive = false;
    // Release children before parents so no object outlives the tree's bookkeeping.
    std::vector<GameObject*> doomed(tree.rbegin(), tree.rend());
    std::sort(doomed.begin(), doomed.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<GameObject>& u) {
                                      return std::binary_search(doomed.begin(), doomed.end(), u.get());
                                  }),
                   objects_.end());
}

void World::Forget(Component* c) {
    if (c->index_ < components_.size() && components_[c->index_] == c) components_[c->index_] = nullptr;
    if (c->startQueued_) starting_.erase(std::remove(starting_.begin(), starting_.end(), c), starting_.end());
    dirtyComponents_ = true;
}

void World::Compact() {
    if (!dirtyComponents_) return;
    dirtyComponents_ = false;
    size_t k = 0;
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]) {
            components_[i]->index_ = k;
            unused_[k] = unused_[i];
            components_[k++] = components_[i];
        }
    components_.resize(k);
    unused_.resize(k);
}

void World::DestroyScene() {
    for (GameObject* r : Roots())
        if (!r->dontDestroyOnLoad_) Destroy(r);
    FlushDestroyQueue();
    Compact();
}

void World::DestroyAll() {
    for (GameObject* r : Roots()) Destroy(r);
    FlushDestroyQueue();
    Compact();
    routines_.Clear();
}

}  // namespace engine
