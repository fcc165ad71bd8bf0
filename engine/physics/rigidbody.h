#pragma once
// A body moved by the solver (or by its transform when kinematic). Its colliders are the
// colliders on its object and on children without a Rigidbody of their own. Forces added
// between two physics steps are applied over the next one, then cleared.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
}

enum class ForceMode : int {
    Force,          // mass * distance / s^2, divided by mass
    Acceleration,   // distance / s^2, whatever the mass
    Impulse,        // mass * distance / s, applied at once
    VelocityChange  // distance / s, applied at once, whatever the mass
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;
    float drag = 0;             // the velocity loses drag * dt of itself each step
    float angularDrag = 0.05f;
    // Sliding friction of the body's surfaces, multiplied by the other side's (static colliders:
    // 0.5). 0 slides freely: a vehicle whose own model does the gripping rests on the road.
    float friction = 0.5f;
    bool useGravity = true;
    bool isKinematic = false;   // follows its transform; forces do nothing
    bool freezeRotation = false;
    // False: the body and the colliders moving with it leave the simulation, keeping their
    // Bullet objects: nothing touches them (their overlaps end), casts pass them by, a dynamic
    // one holds still. Its transform may still be moved; back on, it starts from there.
    bool simulated = true;

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vec3 v);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The force in the body's own axes (its rotation when called).
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<physics_detail::BodyState> state_;
    Vec3 velocity_, angularVelocity_;  // until the body exists
    // Queued for the next step.
    Vec3 force_, acceleration_, impulse_, velocityChange_;
};

}  // namespace engine
