#pragma once
// The world owns every live object and runs the frame in one fixed order (see Frame()).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

// An engine service stepped by the world at fixed points of the frame (physics, animation,
// audio, UI input, rendering). Systems are owned by whoever creates the world.
class System {
public:
    virtual ~System();  // leaves the world it was added to, so either may go first
    World* world() const { return world_; }
    virtual void OnFixedStep() {}   // after every FixedUpdate pass: apply forces, step, contacts
    virtual void OnFrameStart() {}  // after input, before fixed steps (UI pointer events)
    virtual void OnPostUpdate() {}  // after Update and routines, before LateUpdate (animation)
    virtual void OnRender() {}      // after LateUpdate
    virtual void OnEndFrame() {}    // after destruction and scene switches
    virtual void OnComponentDestroyed(Component*) {}

private:
    friend class World;
    World* world_ = nullptr;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to through the static helpers (Find, Destroy, Time...).
    static World* Current() { return current_; }

    // One frame of realSeconds; the scaled part follows Time::timeScale.
    void Frame(float realSeconds);

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Adopts a detached tree built by the scene loader: activation and Awake happen now.
    void Adopt(std::vector<std::unique_ptr<GameObject>> objects, const std::vector<GameObject*>& roots);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys everything now (scene unload) except objects kept across loads.
    void DestroyScene();
    void DestroyAll();
    void DontDestroyOnLoad(GameObject* object);

    std::vector<GameObject*> Roots() const;
    // Calls f(root, its index in Roots()) for each, in order, without building the list.
    template <class F>
    void ForEachRoot(F&& f) const {
        int i = 0;
        for (auto& o : objects_)
            if (!o->Parent() && !o->IsDestroyed()) f(o.get(), i++);
    }
    GameObject* Find(std::string_view pathOrName) const;
    GameObject* FindWithTag(std::string_view tag) const;
    // By path from a root, inactive objects included (scripts, tools).
    GameObject* FindAny(std::string_view path) const;
    const std::vector<Component*>& AllComponents() const { return components_; }
    size_t ObjectCount() const { return objects_.size(); }
    // Bumped whenever something is switched on or off, reparented or destroyed: caches built
    // from the hierarchy (the UI layout) stay valid while it holds still.
    unsigned long long ChangeCount() const { return changes_; }
    // Bumped when objects are created, reparented or destroyed (orders in the scene may move).
    unsigned long long HierarchyChanges() const { return hierarchyChanges_; }
    // Bumped whenever a component joins any world: a list of the components of some type
    // stays complete while it holds still (destroyed ones are seen through handles).
    static unsigned long long ComponentsAdded() { return componentsAdded_; }

    void AddSystem(System* system);
    void RemoveSystem(System* system);
    template <class T>
    T* GetSystem() const {
        for (System* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    RoutineScheduler& Routines() { return routines_; }

    // Work to run at the end of the frame, after the destroy queue (scene switches).
    void AtEndOfFrame(std::function<void()> work);
    // Work for the end of the next frame that starts (never the one running now).
    void AtEndOfFrameNext(std::function<void()> work);

    // Internal: components announce themselves and activation changes.
    void Register(Component* c);
    void ActivationChanged(Component* c, bool nowActive);
    void Reparented(GameObject* o);
    // A component ran a pass's default: it leaves that pass's list at the end of the frame.
    void PhaseUnused() { dirtyComponents_ = true; }

private:
    void RunStarts();
    template <int phase, class Call>
    void CallPhase(Call call);
    void Enlist(Component* c);
    void FlushDestroyQueue();
    void DestroyNow(GameObject* o, std::vector<GameObject*>& released);
    void Compact();
    void Forget(Component* c);  // drops a dying component from the frame lists
    friend class Component;
    void Rest(Component* c, int phase, unsigned long long wakeFrame);

    static inline World* current_ = nullptr;
    static inline unsigned long long componentsAdded_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;  // every object, creation order
    std::vector<Component*> components_;                // creation order; nulls swept at end of frame
    // One list per pass (FixedUpdate, Update, LateUpdate) of the components that have it, in
    // creation order. A destroyed component's entry points at vacant_ (never runnable) until
    // the end of the frame sweeps it out, so the passes need no null or bounds checks.
    // Each entry also says from which frame on it is called again: a component resting (see
    // Component::RestUpdates) is passed by without touching its memory.
    struct PhaseEntry {
        Component* component;
        unsigned long long wakeFrame;
    };
    std::vector<PhaseEntry> phases_[3];
    Component vacant_;
    int dispatching_ = 0;  // passes running: the lists are not compacted under them
    std::vector<Component*> starting_;                  // awaiting Start
    std::vector<Component*> startBatch_;                // the ones starting now (kept for its capacity)
    std::vector<GameObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    std::vector<System*> systems_;
    std::vector<std::function<void()>> endOfFrame_, endOfNextFrame_;
    RoutineScheduler routines_;
    float fixedAccumulator_ = 0;
    bool dirtyComponents_ = false;
    unsigned long long changes_ = 0;
    unsigned long long hierarchyChanges_ = 0;
    bool inFrame_ = false;
};

template <class T>
T* FindObjectOfType(bool includeInactive) {
    World* w = World::Current();
    if (!w) return nullptr;
    for (Component* c : w->AllComponents())
        if (c && !c->IsDestroyed())
            if (auto* t = ComponentCast<T>(c); t && (includeInactive || c->IsActiveAndEnabled())) return t;
    return nullptr;
}

}  // namespace engine
