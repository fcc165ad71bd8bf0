#pragma once
// Base of every collider. A collider whose object or an ancestor has an enabled Rigidbody
// moves with that body; without one it is static (buildings, zones). A trigger reports
// overlaps instead of pushing. Disabled colliders and colliders on inactive objects take part
// in nothing; going that way ends their trigger overlaps with OnTriggerExit at once.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;
namespace physics_detail {
struct ColliderState;
}

// A 3D collider's shape in world units, in its object's frame.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 size;    // box: half extents; sphere: x = radius; capsule: x = radius, y = height, z = axis
    Vec3 offset;  // the collider's center, scaled
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // The enabled Rigidbody on this object or its nearest ancestor; nullptr when static.
    Rigidbody* attachedRigidbody() const;

    virtual bool Is2D() const = 0;
    // The 3D shape at this lossy scale; false for colliders without one.
    virtual bool Describe(Vec3 lossyScale, ColliderShape& out) const;

    // A trigger reports overlaps and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on) {
        isTrigger_ = on;
        ShapeChanged();
    }

    // Subclasses overriding these must call them.
    void OnEnable() override;
    void OnDisable() override;

    // A field the shape is made from was written (the setters and scene data say so): the
    // physics looks at this collider again at its next sync, and at nothing it was not told of.
    void ShapeChanged();

protected:
    // The fields the 3D shape is made from, one block of plain data from begin to end: the sync
    // compares the block with its copy instead of describing the shape again. Without it every
    // look asks Describe.
    void WatchShapeFields(const void* begin, const void* end);

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<physics_detail::ColliderState> state_;
    const unsigned char* shapeFields_ = nullptr;
    uint32_t id_ = 0;  // creation order: contact callbacks follow it
    uint8_t shapeFieldBytes_ = 0;

protected:
    // Last, so that it shares a cache line with the shape fields after it.
    bool isTrigger_ = false;

public:
    static void Reflect(TypeBuilder<Collider>& b);
};

}  // namespace engine
