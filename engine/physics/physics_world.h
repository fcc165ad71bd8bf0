#pragma once
// The Bullet world of one World. Whoever creates the World creates this and adds it
// (world.AddSystem(&physics)); colliders and rigidbodies find it through
// world().GetSystem<PhysicsWorld>(). Each fixed step: push moved transforms and changed
// colliders, apply queued forces, step, write dynamic poses back, then deliver trigger,
// collision and 2D contact callbacks.
#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Collider;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // A moving object's broadphase box reaches this many of its half sizes ahead along its
    // motion: a walker or a car files itself anew every few dozen steps instead of every other
    // one (each time the tree is searched for its pairs). Only which pairs are looked at changes,
    // never which ones touch.
    static constexpr float kMoverBoxLead = 1;

    void OnFixedStep() override;
    void OnComponentDestroyed(Component* c) override;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);

    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask);
    void SyncTransforms();

    // Trigger and solid pairs touching after the last step.
    size_t ContactPairs() const;

    // Internal: colliders and rigidbodies announce themselves from OnEnable/OnDisable.
    void Add(Collider* c);
    void Remove(Collider* c, bool notify = true);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    void QueueForces(Rigidbody* b);  // its first force since the last step
    void Changed(Collider* c);       // a shape field or the trigger flag was written

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
