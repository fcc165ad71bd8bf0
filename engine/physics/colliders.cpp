/*
 * Turns each collider's local fields and the object's lossy scale into a world-sized shape, and
 * registers those fields so that writes through reflection report a shape change as the setters
 * do. Sizes lose their sign under mirroring, while offsets keep it.
 */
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
    // Half extents: a size of 2 at scale -3 gives 3.
    out.size = Abs(Scale(size_, lossyScale)) * 0.5f;
    out.offset = Scale(center_, lossyScale);
    return true;
}

bool SphereCollider::Describe(Vec3 lossyScale, ColliderShape& out) const {
    Vec3 s = Abs(lossyScale);
    out.kind = ColliderShape::Kind::Sphere;
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes
    // 1.5.
    out.size = {std::fabs(radius_) * std::max({s.x, s.y, s.z}), 0, 0};
    out.offset = Scale(center_, lossyScale);
    return true;
}

bool CapsuleCollider::Describe(Vec3 lossyScale, ColliderShape& out) const {
    Vec3 s = Abs(lossyScale);
    // Clamped because the stored number may lie outside the enum.
    int axis = std::clamp(int(direction_), 0, 2);
    float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    // The radius follows the larger of the two axes across the capsule. With direction Y, radius
    // 0.5 and height 2 at scale (1, 3, 2) become radius 1 and height 6.
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    out.kind = ColliderShape::Kind::Capsule;
    out.size = {std::fabs(radius_) * across, std::fabs(height_) * along, float(axis)};
    out.offset = Scale(center_, lossyScale);
    return true;
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& b) {
    b.Base<Collider>();
    b.Field("center", &BoxCollider::center_);
    b.Field("size", &BoxCollider::size_);
    b.Written(&BoxCollider::ShapeChanged);
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& b) {
    b.Base<Collider>();
    b.Field("center", &SphereCollider::center_);
    b.Field("radius", &SphereCollider::radius_);
    b.Written(&SphereCollider::ShapeChanged);
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& b) {
    b.Base<Collider>();
    b.Field("center", &CapsuleCollider::center_);
    b.Field("radius", &CapsuleCollider::radius_);
    b.Field("height", &CapsuleCollider::height_);
    b.Enum("direction", &CapsuleCollider::direction_, {"X", "Y", "Z"});
    b.Written(&CapsuleCollider::ShapeChanged);
}

SKY_COMPONENT(BoxCollider) { BoxCollider::Reflect(b); }
SKY_COMPONENT(SphereCollider) { SphereCollider::Reflect(b); }
SKY_COMPONENT(CapsuleCollider) { CapsuleCollider::Reflect(b); }

}  // namespace engine
