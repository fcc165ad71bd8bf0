#pragma once
// Behaviour attached to a scene object. The world calls the lifecycle in this order:
// Awake (first activation), OnEnable, Start (once, before the first Update), then each frame
// FixedUpdate (per physics step), Update, LateUpdate; OnDisable when it or an ancestor goes
// inactive; OnDestroy at the end of the frame in which it was destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/slot_list.h"

namespace engine {

class Collider;
struct TypeInfo;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Once when a scene or prefab that holds it is built into the world, active or not, before
    // any Awake: one-time setup that needs only its own object (assets found, child objects
    // made), so that showing it later costs that frame nothing. Not for components added by code.
    virtual void OnLoaded() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults mark themselves unused, so the world drops them from that pass (a city of
    // renderers and colliders costs the frame loop nothing).
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics contacts; the other collider is on the other object.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collider&) {}
    virtual void OnCollisionStay2D(Collider&) {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }
    template <class T>
    T* GetComponent() const { return object_->GetComponent<T>(); }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return object_->GetComponentInChildren<T>(includeInactive);
    }

    // Runs the routine now until its first wait; it then resumes from the world's routine pass.
    // Routines stop when the object is deactivated or destroyed.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    int RunningRoutines() const { return int(routines_.size()); }
    // A few routines at once fit in the component itself; one that runs more of them at once
    // mid-game makes room for them at load (OnLoaded), so none takes memory from the heap.
    void ReserveRoutines(size_t n) { routines_.reserve(n); }

    // A component with nothing to do for a while leaves a pass: from now on it is not called
    // in Update (or LateUpdate) until `frames` more frames have begun (kUntilWoken: until
    // WakeUpdates), and the pass does not touch its memory meanwhile (a crowd's idle parts
    // cost the frame nothing). WakeUpdates (or being enabled again) brings it back from the
    // next pass on.
    static constexpr unsigned kUntilWoken = ~0u;
    void RestUpdates(unsigned frames);
    void RestLateUpdates(unsigned frames);
    void WakeUpdates();

    // The registered type of this component (nullptr if unregistered).
    const TypeInfo* Type() const;
    std::weak_ptr<Lifetime> LifetimeToken() const { return life_; }
    bool IsDestroyed() const { return destroyed_; }

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    static constexpr uint8_t kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
    static constexpr uint32_t kNoSlot = ~uint32_t(0);
    void MarkUnused(uint8_t phaseBit);
    // Kept beside the vtable pointer: the frame passes read only this line of a component.
    void Recheck() { runnable_ = started_ && enabledCalled_ && !destroyed_; }
    bool runnable_ = false;  // started, enabled and not destroyed: the passes call it
    uint8_t unusedPhases_ = 0;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyed_ = false;
    bool startQueued_ = false;
    size_t index_ = 0;  // place in the world's component list
    uint32_t phaseSlot_[3] = {kNoSlot, kNoSlot, kNoSlot};  // place in each pass's list
    mutable const TypeInfo* type_ = nullptr;
    SlotList routines_;  // scheduler slots owned by this component
    std::shared_ptr<Lifetime> life_ = std::make_shared<Lifetime>();
};

// Destroy at the end of this frame. Destroying an object destroys its children and components.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Keep a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* object);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine
