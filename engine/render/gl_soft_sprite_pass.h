#pragma once
// Internal to the GL backend: draws a frame's soft sprites (soft_sprite.h) for one camera,
// after its solid shapes — shadows blended over the ground, then glows added on top. Depth is
// tested, not written, so sprites hide behind walls but never hide each other.
#include <memory>

#include "engine/render/mat4.h"
#include "engine/render/render_frame.h"

namespace engine {

class GlSoftSpritePass {
public:
    GlSoftSpritePass();
    ~GlSoftSpritePass();
    bool Init();
    // Leaves blending off, depth writes on and face culling on, as the solid pass expects.
    // Returns the draw calls made.
    int Draw(const SceneFrame& scene, const RenderView& view);

private:
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

}  // namespace engine
