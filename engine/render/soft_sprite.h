#pragma once
// Round, soft-edged quads drawn after the solid scene: blob shadows that darken the ground
// under characters and cars, and glows that add light (flames, sparks, lamp heads, pools of
// lamplight). Plain data, handed to the backend with the rest of the frame.
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct SoftSprite {
    float position[3];  // world centre
    float size;         // diameter, world units
    float color[4];     // glows: added light times alpha; shadows: alpha is the darkening
    float flat;         // 1: lies on the ground (xz plane); 0: faces the camera
};

struct SoftSpriteFrame {
    std::vector<SoftSprite> shadows;  // alpha-blended, always flat
    std::vector<SoftSprite> glows;    // added
    void Clear() {
        shadows.clear();
        glows.clear();
    }
    size_t Count() const { return shadows.size() + glows.size(); }
};

class World;
// Every enabled BlobShadow, Glow and ParticleEmitter of `world`, near enough to `eye` to be seen.
void CollectSoftSprites(const World* world, Vec3 eye, float farDistance, SoftSpriteFrame& out);

}  // namespace engine
