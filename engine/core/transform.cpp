/*
 * Turns local poses into world poses by way of the parent chain. Setting a world value converts it
 * into the parent's space and stores it through the local setters, which mark this object and all
 * below it stale. The next read of a stale pose runs Update, which refreshes the parents first and
 * then keeps the result.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace engine {

void Transform::MarkStale() {
    stale_ = true;
    for (GameObject* c : owner_->Children()) {
        Transform& t = c->transform();
        if (!t.stale_) t.MarkStale();
    }
}

void Transform::Update() const {
    // The parent first: a fresh pose never sits under a stale one, which is what lets a change
    // stop marking where it meets one already stale.
    if (const GameObject* p = owner_->Parent()) {
        const Transform& pt = p->transform();
        if (pt.stale_) pt.Update();
        worldRotation_ = (pt.worldRotation_ * localRotation_).Normalized();
        // Scales multiply axis by axis without regard to rotation: under a parent scaled (2,1,1),
        // a unit child turned 90 degrees about z still reads (2,1,1).
        worldScale_ = Scale(pt.worldScale_, localScale_);
        worldPosition_ = pt.TransformPoint(localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    stale_ = false;
}

void Transform::SetPosition(Vec3 world) {
    const GameObject* p = owner_->Parent();
    SetLocalPosition(p ? p->transform().InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    const GameObject* p = owner_->Parent();
    SetLocalRotation(p ? (p->transform().rotation().Inverse() * world).Normalized() : world.Normalized());
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotation, then offset: point (1,0,0) with scale 2, no rotation and position
    // (5,0,0) gives (7,0,0).
    Vec3 inParent = localPosition_ + localRotation_ * Scale(localScale_, local);
    const GameObject* p = owner_->Parent();
    return p ? p->transform().TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const GameObject* p = owner_->Parent();
    // Undoes the outermost parent first, then this object's steps in reverse: 7 less 5 is 2,
    // divided by scale 2 is 1.
    Vec3 inParent = p ? p->transform().InverseTransformPoint(world) : world;
    Vec3 v = localRotation_.Inverse() * (inParent - localPosition_);
    // An axis scaled to 0 has no inverse; it gives 0 instead of infinity or NaN.
    auto safe = [](float a, float s) { return s != 0 ? a / s : 0.f; };
    return {safe(v.x, localScale_.x), safe(v.y, localScale_.y), safe(v.z, localScale_.z)};
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vec3 euler, bool worldSpace) {
    Quat r = Quat::Euler(euler);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation((localRotation_ * r).Normalized());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target within about 0.00001 units gives no usable direction, so the rotation stays.
    if (d.SqrLength() > 1e-10f) SetRotation(Quat::LookRotation(d, up));
}

void Transform::WorldMatrix(float m[16]) const {
    Quat q = rotation();
    Vec3 s = lossyScale();
    Vec3 t = position();
    Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
    float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    for (int i = 0; i < 16; ++i) m[i] = v[i];
}

}  // namespace engine
