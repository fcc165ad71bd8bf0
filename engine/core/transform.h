#pragma once
// Position, rotation and scale of an object, local to its parent, with world-space views.
// The world pose is kept once worked out: a change marks the object and everything below it,
// and the next read works it out again with the same steps as walking the parents each time
// would, so the same bits.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        if (localPosition_ == p) return;  // the same pose written again is no change
        localPosition_ = p;
        Changed();
    }
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat r) {
        if (localRotation_ == r) return;  // the same pose written again is no change
        localRotation_ = r;
        Changed();
    }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        if (localScale_ == s) return;  // the same pose written again is no change
        localScale_ = s;
        Changed();
    }

    Vec3 position() const {  // world
        if (stale_) Update();
        return worldPosition_;
    }
    void SetPosition(Vec3 world);
    Quat rotation() const {  // world
        if (stale_) Update();
        return worldRotation_;
    }
    void SetRotation(Quat world);
    Vec3 lossyScale() const {
        if (stale_) Update();
        return worldScale_;
    }

    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }

    void Translate(Vec3 delta, bool worldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

    // Column-major 4x4 local-to-world matrix, for the renderer and physics.
    void WorldMatrix(float out[16]) const;
    // Whether the world pose is kept, worked out since the last change above or at it.
    bool HasWorldPose() const { return !stale_; }
    // Asks memory for the kept world pose ahead of a WorldMatrix, or for the local one.
    void PrefetchWorld() const {
        __builtin_prefetch(&stale_);
        __builtin_prefetch(reinterpret_cast<const char*>(&worldScale_ + 1) - 1);
    }
    void PrefetchLocal() const {
        __builtin_prefetch(&localPosition_);
        __builtin_prefetch(&version_);
    }

    GameObject& gameObject() const { return *owner_; }

    // Every change of the local pose bumps the version, and so do a new parent and a new layer
    // of the object: what changes where the object is in the world, or what it meets.
    // Also marks the world pose of this object and of everything below it to be worked out again.
    uint32_t version() const { return version_; }
    void Changed() {
        ++version_;
        watchedChanges_ += watched_;
        // Stale means all below is stale too: nothing further to mark.
        if (!stale_) MarkStale();
    }
    // A watched transform's changes are counted together, so whoever keeps many of them that
    // hardly ever move (the physics with a city's walls) can tell at once that none did instead
    // of looking at each version. Once watched, always: a stray count only costs a look.
    void Watch() { watched_ = true; }
    static uint32_t WatchedChanges() { return watchedChanges_; }

private:
    void MarkStale();
    void Update() const;  // the world pose from the parent's and the local one

    // First and together, as the renderer reads them for thousands of objects a frame: with the
    // object's world and parent they fill one cache line.
    mutable bool stale_ = true;
    mutable Quat worldRotation_;
    mutable Vec3 worldPosition_, worldScale_;
    GameObject* owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    uint32_t version_ = 0;
    bool watched_ = false;
    static inline uint32_t watchedChanges_ = 0;
};

}  // namespace engine
