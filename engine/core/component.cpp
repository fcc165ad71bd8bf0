/*
 * Connects a component to the world of its object: state is checked here, then updates, resting,
 * routines and destruction are handed to that world. The phase methods defined here do no work
 * except to mark their phase as unused, so an override that calls one sets the mark too.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() { life_->alive = false; }

void Component::FixedUpdate() { MarkUnused(kNoFixedUpdate); }
void Component::Update() { MarkUnused(kNoUpdate); }
void Component::LateUpdate() { MarkUnused(kNoLateUpdate); }

void Component::MarkUnused(uint8_t phaseBit) {
    unusedPhases_ |= phaseBit;
    if (object_) object_->world().PhaseUnused();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // enabled_ already has its new value when the world is told. On an inactive object only the
    // flag changes.
    if (object_ && object_->live_ && object_->activeInHierarchy_ && !destroyed_)
        object_->world().ActivationChanged(this, true);
}

namespace {
unsigned long long WakeFrame(unsigned frames) {
    if (frames == Component::kUntilWoken) return ~0ull;
    // At frame 100, resting 2 frames gives 103, with 101 and 102 in between. kUntilWoken gives the
    // largest value instead, which no frame count reaches in practice.
    return static_cast<unsigned long long>(Time::frameCount) + frames + 1;
}
}  // namespace

void Component::RestUpdates(unsigned frames) {
    if (object_) object_->world().Rest(this, 1, WakeFrame(frames));
}

void Component::RestLateUpdates(unsigned frames) {
    if (object_) object_->world().Rest(this, 2, WakeFrame(frames));
}

void Component::WakeUpdates() {
    if (!object_) return;
    object_->world().Rest(this, 1, 0);
    object_->world().Rest(this, 2, 0);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy_;
}

void Component::StartRoutine(Routine routine) {
    // enabled_ is not among the conditions, so a disabled component on an active object can still
    // start a routine.
    if (!object_ || !object_->live_ || !object_->activeInHierarchy_ || destroyed_) {
        Log::Warning("routine not started: '" + (object_ ? object_->name : std::string("?")) +
                     "' is inactive");
        return;
    }
    object_->world().Routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (object_ && !routines_.empty()) object_->world().Routines().StopAll(this);
}

const TypeInfo* Component::Type() const {
    // A null result is not remembered, so the next call looks it up again.
    if (!type_) type_ = Reflection::Of(*this);
    return type_;
}

void Destroy(GameObject* object) {
    if (object) object->world().Destroy(object);
}

void Destroy(Component* component) {
    if (component) component->world().Destroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object) object->world().DontDestroyOnLoad(object);
}

}  // namespace engine
