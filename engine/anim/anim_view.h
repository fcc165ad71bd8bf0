#pragma once
// Where the world is seen from this frame, for culling animation. Whoever owns the cameras
// tells the animation system each frame; an Animator set to CullUpdateTransforms then skips
// writing the pose of a body that none of these views can see (its states, times, events,
// transitions and keyed on/off switches carry on as ever), and poses it again once it is seen.
// Without views everything counts as seen.
#include <cstddef>

#include "engine/core/math.h"

namespace engine {

class World;

struct AnimView {
    Vec3 eye;
    Vec3 forward{0, 0, 1};     // unit length
    float halfAngle = 180;     // degrees from forward to the view's widest corner; 180 all round
    float farDistance = 1e30f;  // nothing beyond is seen (the fog has it)
};

constexpr size_t kMaxAnimViews = 4;

// Replaces the views of `world`; past kMaxAnimViews they are left out. 0 clears them.
void SetAnimViews(World& world, const AnimView* views, size_t count);
// Whether a sphere at `centre` is seen by one of the world's views (true without views).
bool AnimSeen(World& world, Vec3 centre, float radius);

}  // namespace engine
