#pragma once
// One camera's share of a frame: the renderers inside its view, the coarse shapes for those
// only a few dozen pixels across, nearest first so the depth test turns hidden pixels away
// before they are shaded. Backend-independent, so it is tested without a GPU.
#include <array>
#include <vector>

#include "engine/render/render_frame.h"

namespace engine {

// On-screen diameters (pixels, of the bounding sphere) below which a round shape takes detail
// level 1, level 2, or is not drawn at all.
constexpr float kLod1BelowPixels = 48;
constexpr float kLod2BelowPixels = 16;
constexpr float kHiddenBelowPixels = 0.5f;

struct ViewBatches {
    std::array<std::vector<MeshInstance>, kMeshShapeCount * kMeshLods> lists;  // shape * kMeshLods + lod
    std::vector<MeshInstance>& List(MeshShape shape, int lod) { return lists[size_t(shape) * kMeshLods + lod]; }
    size_t Count() const;
};

// Culled against the view's frustum and the fog: nothing wholly past the distance at which the
// fog has taken everything is drawn.
void BuildViewBatches(const SceneFrame& scene, const RenderView& view, ViewBatches& out);
// That distance (world units); very large without fog.
float FullyFoggedBeyond(const SceneLighting& lighting);

}  // namespace engine
