#pragma once
// What the render system hands a backend each frame: the 3D scene seen by each camera, then
// the UI as coloured, textured triangles. Plain data, so it can be checked without a GPU.
#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/mat4.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/soft_sprite.h"

namespace engine {

struct MeshInstance {
    float model[16];  // column-major local-to-world
    float color[4];
};

struct RenderView {
    Rect pixelRect;  // bottom-left origin, pixels
    Mat4 view;
    Mat4 projection;
    Vec3 position;
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color clearColor;
    float smallObjectCullPixels = kDefaultSmallObjectCullPixels;  // see Camera
};

struct SceneLighting {
    Vec3 sunDirection{0, -1, 0};  // travel direction
    Color sunColor{1, 1, 1, 1};   // intensity folded in
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor;
    float fogStart = 0, fogEnd = 1, fogDensity = 0;
};

class StaticGeometry;

struct SceneFrame {
    SceneLighting lighting;
    std::vector<RenderView> views;  // in draw order
    std::array<std::vector<MeshInstance>, kMeshShapeCount> instances;  // by MeshShape
    std::vector<StaticGeometry*> statics;  // merged meshes that never move, drawn before the instances
    SoftSpriteFrame sprites;  // shadows and glows, drawn over the shapes
    // Where the main camera looks: the sun's shadow map is centred there.
    bool hasShadowFocus = false;
    Vec3 shadowFocus;
    size_t InstanceCount() const;
};

struct UiVertex {
    float x, y;  // window pixels, origin bottom-left
    float u, v;
    float r, g, b, a;
};

// A run of triangles sharing one texture: "" is plain colour, kFontTextureLevels the glyph atlas,
// anything else a sprite name (assets/textures/<name>.png).
struct UiBatch {
    std::string texture;
    size_t firstVertex = 0;
    size_t vertexCount = 0;
    bool opaque = false;  // plain quads all of full alpha: written, not blended
};
inline const char* const kFontTexture = "@font";
inline const char* const kWhiteTexture = "@white";  // a picture of plain white
// The atlas also at a half and a quarter of its size, each its own texture without mipmaps: a
// label samples the one nearest its size on screen (a mipmapped lookup cost llvmpipe about
// twice as much a glyph pixel).
constexpr int kFontLevels = 3;
inline const char* const kFontTextureLevels[kFontLevels] = {kFontTexture, "@font/2", "@font/4"};
// Which of them a glyph drawn `pixels` tall from `texels` of the full atlas samples.
int FontLevelFor(float texels, float pixels);

class Font;

struct UiFrame {
    // Quads a busy interface draws, made room for when the first one is built (at load): a
    // screen that fills up mid-game then takes kept memory. Past it, room grows once.
    static constexpr size_t kRoomQuads = 2048;
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    const Font* font = nullptr;  // whose atlas kFontTexture means
    void Clear() { vertices.clear(); batches.clear(); }
    // Two triangles; uv (u0,v0) at the bottom-left corner.
    void AddQuad(const std::string& texture, Rect r, Color c, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
    // Any four corners (a turned quad): bottom-left, bottom-right, top-right, top-left.
    void AddQuad(const std::string& texture, const Vec2 corners[4], Color c, float u0, float v0, float u1, float v1);
    size_t QuadCount() const { return vertices.size() / 6; }
    // Regroups the quads into as few batches as the picture allows: a quad joins an earlier
    // batch of its kind (texture; plain ones also by full alpha or not) when nothing drawn
    // between them overlaps it, so what overlaps still draws in the order laid out.
    void MergeBatches();
};

}  // namespace engine
