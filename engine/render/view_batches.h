#pragma once
// One camera's share of a frame: the renderers inside its view, the coarse shapes for those
// only a few dozen pixels across, nearest first so the depth test turns hidden pixels away
// before they are shaded. Backend-independent, so it is tested without a GPU.
#include <array>
#include <vector>

#include "engine/render/render_frame.h"

namespace engine {

// On-screen sizes (pixels) below which a round shape takes detail level 1 or level 2: a
// cylinder's width across its axis, a sphere's or a capsule's bounding diameter. What a view
// does not draw at all (its bounding sphere under smallObjectCullPixels) is apart.
constexpr float kLod1BelowPixels = 48;
constexpr float kLod2BelowPixels = 16;

struct ViewBatches {
    std::array<std::vector<MeshInstance>, kMeshShapeCount * kMeshLods> lists;  // shape * kMeshLods + lod
    std::vector<MeshInstance>& List(MeshShape shape, int lod) { return lists[size_t(shape) * kMeshLods + lod]; }
    size_t Count() const;
};

// Culled against the view's frustum and the fog (nothing wholly past the distance at which the
// fog has taken everything is drawn) and by size: a mesh whose bounding sphere would be under
// the view's smallObjectCullPixels across is left out.
void BuildViewBatches(const SceneFrame& scene, const RenderView& view, ViewBatches& out);
// The six planes of a view-projection's frustum: inside where a x + b y + c z + d >= 0.
struct FrustumPlane {
    float a, b, c, d;  // (a, b, c) unit length
};
std::array<FrustumPlane, 6> FrustumPlanes(const Mat4& viewProjection);
// That distance (world units); very large without fog.
float FullyFoggedBeyond(const SceneLighting& lighting);

}  // namespace engine
