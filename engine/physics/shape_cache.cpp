/*
 * Shares one Bullet shape among callers that ask for the same kind and size, counted by users.
 * Acquire builds or reuses an entry, Release finds the entry by pointer and drops its count, and
 * Collect later frees entries left at zero. A released shape thus stays valid, and can be taken up
 * again, until Collect runs.
 */
#include <algorithm>

#include "engine/physics/internal.h"

namespace engine::physics_detail {
namespace {

constexpr float kMinSize = 1e-4f;
constexpr float kMargin = 0.04f;  // Bullet's usual convex margin

std::unique_ptr<btCollisionShape> Make(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // With half extents 0.5, 0.5 and 0.01 the margin below drops from 0.04 to 0.005.
            btVector3 half(std::max(s.size.x, kMinSize), std::max(s.size.y, kMinSize), std::max(s.size.z, kMinSize));
            auto box = std::make_unique<btBoxShape>(half);
            // The margin sits inside the box; a thin box needs a thinner one.
            box->setMargin(std::min({kMargin, half.x() * 0.5f, half.y() * 0.5f, half.z() * 0.5f}));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.size.x, kMinSize));
        case ColliderShape::Kind::Capsule: {
            float r = std::max(s.size.x, kMinSize);
            // size.y is the full height with the caps: radius 0.5 and height 2 leave a cylinder of
            // 1; height 0.8 leaves 0, which is a sphere.
            float cylinder = std::max(s.size.y - 2 * r, 0.f);
            switch (int(s.size.z)) {
                case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
                case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
                default: return std::make_unique<btCapsuleShape>(r, cylinder);
            }
        }
    }
    return nullptr;
}

}  // namespace

ShapeCache::~ShapeCache() = default;

btCollisionShape* ShapeCache::Acquire(const ColliderShape& s) {
    Key key{int(s.kind), s.size.x, s.size.y, s.size.z};
    Entry& e = entries_[key];
    if (!e.shape) {
        e.shape = Make(s);
        keys_[e.shape.get()] = key;
    }
    ++e.users;
    return e.shape.get();
}

void ShapeCache::Release(btCollisionShape* shape) {
    if (!shape) return;
    auto k = keys_.find(shape);
    if (k == keys_.end()) return;
    if (--entries_[k->second].users <= 0) garbage_ = true;
}

void ShapeCache::Collect() {
    if (!garbage_) return;
    garbage_ = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.users <= 0) {
            // The key goes first, while the entry still holds the pointer; erasing the entry
            // destroys the shape.
            keys_.erase(it->second.shape.get());
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::physics_detail
