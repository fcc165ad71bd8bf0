/*
 * Answers ray and line queries against the physics world of the current World, and keeps the table
 * of which layers may collide. The static calls find that world and pass down to one member
 * function, which brings pending changes into Bullet, casts, and turns the closest accepted hit
 * back into a collider. With no current world, a query reports no hit.
 */
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/internal.h"
#include "engine/physics/physics.h"

namespace engine {

using namespace physics_detail;

namespace {

// Far enough for any street; Bullet needs a finite ray.
constexpr float kMaxRay = 100000.f;

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, int layerMask)
        : ClosestRayResultCallback(from, to), mask(uint32_t(layerMask)) {}
    // Rejects a candidate before its shape is tested: untagged objects, triggers, parked ones and
    // layers whose bit is clear. Layer 3 passes with mask 8, since 8 >> 3 leaves bit 0 set.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Tag* t = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return t && !t->trigger && !t->parked && ((mask >> t->layer) & 1u);
    }
    // Bullet reports only hits closer than the last, so overwriting child keeps it in step with
    // the closest object.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t mask;
    int child = -1;  // which child of a compound the closest hit is on
};

PhysicsWorld* CurrentPhysics() {
    World* w = World::Current();
    return w ? w->GetSystem<PhysicsWorld>() : nullptr;
}

bool ValidLayer(int layer) {
    if (layer >= 0 && layer <= 31) return true;
    Log::Error("physics layer " + std::to_string(layer) + " is outside 0..31");
    return false;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    // Cleared first, so every false return leaves an empty hit rather than an earlier result.
    hit = RaycastHit{};
    Impl& m = *impl_;
    m.SyncPending();
    float length = direction.Length();
    // Written as negated comparisons so that NaN is refused along with zero, before the division
    // by length.
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    float reach = std::min(maxDistance, kMaxRay);
    // Direction need not be unit length: (0, 0, 2) with reach 50 is scaled by 25 and ends 50 units
    // away.
    Vec3 end = origin + direction * (reach / length);
    RayCallback cb(ToBt(origin), ToBt(end), layerMask);
    m.world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit()) return false;
    Collider* c = Impl::Resolve(TagOf(cb.m_collisionObject), cb.child);
    if (!c) return false;
    hit.collider = c;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    // The fraction is of the whole ray, whose length is reach: 0.5 of 50 gives 25.
    hit.distance = cb.m_closestHitFraction * reach;
    return true;
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    PhysicsWorld* p = CurrentPhysics();
    if (!p) {
        hit = RaycastHit{};
        return false;
    }
    return p->Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

// Equal endpoints give a zero direction, so the result is no hit.
bool Physics::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask) {
    Vec3 d = end - start;
    return Raycast(start, d, hit, d.Length(), layerMask);
}

bool Physics::Linecast(Vec3 start, Vec3 end, int layerMask) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask);
}

// Both rows are written to keep the table symmetric: ignoring 2 and 5 clears bit 5 of row 2 and
// bit 2 of row 5. Comparing one row is then enough to see a change, and the version stays put when
// nothing changed.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    uint32_t before = collides_[a];
    if (ignore) {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    } else {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    }
    if (collides_[a] != before) ++matrixVersion_;
}

// A bad layer is logged and reads as not ignored.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return !LayersCollide(a, b);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* p = CurrentPhysics()) p->SyncTransforms();
}

}  // namespace engine
