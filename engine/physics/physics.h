#pragma once
// Scene queries and the layer collision matrix. The casts reach the physics world of
// World::Current(); they see colliders as of the last physics step (plus any added since),
// call SyncTransforms() first to see transforms moved after it.
#include <cstdint>
#include <limits>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // First solid collider along the ray (triggers are never hit); a ray starting inside a
    // collider does not hit that collider.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = AllLayers);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Infinity, int layerMask = AllLayers);
    static bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask = AllLayers);
    static bool Linecast(Vec3 start, Vec3 end, int layerMask = AllLayers);

    // One matrix for the whole run; contacts, triggers and 2D contacts follow it.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static bool LayersCollide(int a, int b) { return (collides_[a & 31] >> (b & 31)) & 1u; }
    static uint32_t MatrixVersion() { return matrixVersion_; }

    // Pushes every moved transform and changed collider to the physics world now.
    static void SyncTransforms();

private:
    static inline uint32_t collides_[32] = {
        ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
        ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    static inline uint32_t matrixVersion_ = 0;
};

}  // namespace engine
