#pragma once
// The 3D collider shapes. Sizes follow the object's lossy scale; shapes of equal size are
// shared between colliders.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() { WatchShapeFields(&center, &size + 1); }
    Vec3 center;
    Vec3 size = Vec3::One();
    bool Is2D() const override { return false; }
    bool Describe(Vec3 lossyScale, ColliderShape& out) const override;
};

class SphereCollider : public Collider {
public:
    SphereCollider() { WatchShapeFields(&center, &radius + 1); }
    Vec3 center;
    float radius = 0.5f;  // scaled by the largest axis of the lossy scale
    bool Is2D() const override { return false; }
    bool Describe(Vec3 lossyScale, ColliderShape& out) const override;
};

class CapsuleCollider : public Collider {
public:
    enum class Direction : int { X, Y, Z };
    CapsuleCollider() { WatchShapeFields(&center, &direction + 1); }
    Vec3 center;
    float radius = 0.5f;
    float height = 2;  // end to end, caps included
    Direction direction = Direction::Y;
    bool Is2D() const override { return false; }
    bool Describe(Vec3 lossyScale, ColliderShape& out) const override;
};

}  // namespace engine
