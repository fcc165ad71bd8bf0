/*
 * Script-side handle of a Bullet body: it joins the physics world when enabled and leaves it when
 * disabled or destroyed. Velocities go straight to the body once there is one, and wait in fields
 * until then. Forces are only summed here, and the physics world is told to collect them.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/internal.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Remove(this);
}

void Rigidbody::OnEnable() {
    if (auto* p = world().GetSystem<PhysicsWorld>()) p->Add(this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->Remove(this);
}

Vec3 Rigidbody::velocity() const {
    if (state_ && state_->body) return FromBt(state_->body->getLinearVelocity());
    return velocity_;
}

// The field is written even when a body exists. Bullet does not wake a sleeping body on a velocity
// change, so without activate it would stay still.
void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    if (state_ && state_->body) {
        state_->body->setLinearVelocity(ToBt(v));
        state_->body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (state_ && state_->body) return FromBt(state_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 v) {
    angularVelocity_ = v;
    if (state_ && state_->body) {
        state_->body->setAngularVelocity(ToBt(v));
        state_->body->activate(true);
    }
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // Forces on a body outside the physics world or a kinematic one are dropped, not saved for
    // later.
    if (!physics_ || isKinematic) return;
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: velocityChange_ += force; break;
    }
    // Queued once however many forces arrive; later calls only add to the sums. Needs state_ to be
    // set whenever physics_ is.
    if (!state_->forced) physics_->QueueForces(this);
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) { AddForce(transform().rotation() * force, mode); }

// Kinematic bodies and those without a Bullet body report false.
bool Rigidbody::IsSleeping() const {
    return state_ && state_->body && !state_->kinematic && !state_->body->isActive();
}

void Rigidbody::WakeUp() {
    if (state_ && state_->body) state_->body->activate(true);
}

SKY_COMPONENT(Rigidbody) {
    b.Field("mass", &Rigidbody::mass);
    b.Field("drag", &Rigidbody::drag);
    b.Field("angularDrag", &Rigidbody::angularDrag);
    b.Field("friction", &Rigidbody::friction);
    b.Field("useGravity", &Rigidbody::useGravity);
    b.Field("isKinematic", &Rigidbody::isKinematic);
    b.Field("freezeRotation", &Rigidbody::freezeRotation);
    b.Field("simulated", &Rigidbody::simulated);
    b.Op("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace engine
