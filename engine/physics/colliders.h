#pragma once
// The 3D collider shapes. Sizes follow the object's lossy scale; shapes of equal size are
// shared between colliders. Their fields are written through setters, so the physics hears of
// a change instead of looking at every collider each step.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() { WatchShapeFields(&center_, &size_ + 1); }
    const Vec3& center() const { return center_; }
    void SetCenter(Vec3 c) {
        center_ = c;
        ShapeChanged();
    }
    const Vec3& size() const { return size_; }
    void SetSize(Vec3 s) {
        size_ = s;
        ShapeChanged();
    }
    bool Is2D() const override { return false; }
    bool Describe(Vec3 lossyScale, ColliderShape& out) const override;
    static void Reflect(TypeBuilder<BoxCollider>& b);

private:
    Vec3 center_;
    Vec3 size_ = Vec3::One();
};

class SphereCollider : public Collider {
public:
    SphereCollider() { WatchShapeFields(&center_, &radius_ + 1); }
    const Vec3& center() const { return center_; }
    void SetCenter(Vec3 c) {
        center_ = c;
        ShapeChanged();
    }
    float radius() const { return radius_; }  // scaled by the largest axis of the lossy scale
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }
    bool Is2D() const override { return false; }
    bool Describe(Vec3 lossyScale, ColliderShape& out) const override;
    static void Reflect(TypeBuilder<SphereCollider>& b);

private:
    Vec3 center_;
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    enum class Direction : int { X, Y, Z };
    CapsuleCollider() { WatchShapeFields(&center_, &direction_ + 1); }
    const Vec3& center() const { return center_; }
    void SetCenter(Vec3 c) {
        center_ = c;
        ShapeChanged();
    }
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }
    float height() const { return height_; }  // end to end, caps included
    void SetHeight(float h) {
        height_ = h;
        ShapeChanged();
    }
    Direction direction() const { return direction_; }
    void SetDirection(Direction d) {
        direction_ = d;
        ShapeChanged();
    }
    bool Is2D() const override { return false; }
    bool Describe(Vec3 lossyScale, ColliderShape& out) const override;
    static void Reflect(TypeBuilder<CapsuleCollider>& b);

private:
    Vec3 center_;
    float radius_ = 0.5f;
    float height_ = 2;
    Direction direction_ = Direction::Y;
};

}  // namespace engine
