#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"

namespace engine {
namespace {

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

bool BoxCollider::Describe(Vec3 lossyScale, ColliderShape& out) const {
    out.kind = ColliderShape::Kind::Box;
    out.size = Abs(Scale(size, lossyScale)) * 0.5f;
    out.offset = Scale(center, lossyScale);
    return true;
}

bool SphereCollider::Describe(Vec3 lossyScale, ColliderShape& out) const {
    Vec3 s = Abs(lossyScale);
    out.kind = ColliderShape::Kind::Sphere;
    out.size = {std::fabs(radius) * std::max({s.x, s.y, s.z}), 0, 0};
    out.offset = Scale(center, lossyScale);
    return true;
}

bool CapsuleCollider::Describe(Vec3 lossyScale, ColliderShape& out) const {
    Vec3 s = Abs(lossyScale);
    int axis = std::clamp(int(direction), 0, 2);
    float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    out.kind = ColliderShape::Kind::Capsule;
    out.size = {std::fabs(radius) * across, std::fabs(height) * along, float(axis)};
    out.offset = Scale(center, lossyScale);
    return true;
}

SKY_COMPONENT(BoxCollider) {
    b.Base<Collider>();
    b.Field("center", &BoxCollider::center);
    b.Field("size", &BoxCollider::size);
}

SKY_COMPONENT(SphereCollider) {
    b.Base<Collider>();
    b.Field("center", &SphereCollider::center);
    b.Field("radius", &SphereCollider::radius);
}

SKY_COMPONENT(CapsuleCollider) {
    b.Base<Collider>();
    b.Field("center", &CapsuleCollider::center);
    b.Field("radius", &CapsuleCollider::radius);
    b.Field("height", &CapsuleCollider::height);
    b.Enum("direction", &CapsuleCollider::direction, {"X", "Y", "Z"});
}

}  // namespace engine
