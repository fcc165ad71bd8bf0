/*
 * Ties a collider's life to the physics world: enabling adds it, disabling or destroying removes
 * it, and shape changes are passed on while it is registered. Without a PhysicsWorld system these
 * steps do nothing.
 */
#include "engine/physics/collider.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/internal.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (physics_) physics_->Remove(this, false);
}

void Collider::OnEnable() {
    if (auto* p = world().GetSystem<PhysicsWorld>()) p->Add(this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Remove(this, true);
}

bool Collider::Describe(Vec3, ColliderShape&) const { return false; }

void Collider::WatchShapeFields(const void* begin, const void* end) {
    auto* b = static_cast<const unsigned char*>(begin);
    auto* e = static_cast<const unsigned char*>(end);
    // A refused block leaves the watch fields as they were, null by default.
    if (e <= b || size_t(e - b) > physics_detail::kShapeFieldBytes || (e - b) % 4) return;  // whole words
    shapeFields_ = b;
    shapeFieldBytes_ = uint8_t(e - b);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (Is2D()) return nullptr;
    // The stored body is used unless it is marked for resolving; otherwise the nearest active
    // Rigidbody is searched from this object up to the root.
    if (state_ && !state_->resolve) return state_->body;
    for (const GameObject* o = &gameObject(); o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* b = ComponentCast<Rigidbody>(c.get()); b && b->IsActiveAndEnabled()) return b;
    return nullptr;
}

void Collider::ShapeChanged() {
    if (physics_) physics_->Changed(this);
}

void Collider::Reflect(TypeBuilder<Collider>& b) {
    b.Field("isTrigger", &Collider::isTrigger_);
    b.Written(&Collider::ShapeChanged);
}

SKY_COMPONENT(Collider) { Collider::Reflect(b); }

}  // namespace engine
