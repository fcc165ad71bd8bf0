#pragma once
// The meshes under this object never move (a city's buildings, streets and props): their boxes
// and planes are merged once into one world-space vertex buffer, in cells of a grid, so the
// frame neither walks nor streams them and a cell is one range of one draw. Round shapes keep
// their per-view detail levels and are drawn one by one as before.
//
//   {"type": "StaticGeometry"}
//
// Colours may change (lamps and windows at night) and renderers may be switched off and on;
// both are picked up each frame. A part that moves anyway is noticed within a few frames and
// put where it now is.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mat4.h"
#include "engine/render/occlusion_buffer.h"

namespace engine {

class MeshRenderer;
class Transform;
struct MeshData;
struct RenderView;
struct SceneLighting;

struct StaticVertex {
    float px, py, pz;
    float nx, ny, nz;
    float r, g, b;
};

class StaticGeometry : public Component {
public:
    // Metres across x and z: small enough that a cell culls nearly as tightly as its parts
    // would one by one, big enough that a view draws a few hundred runs.
    static constexpr float kCellSize = 16;
    // A plane is merged as a grid of quads about this many metres across (at most the built-in
    // plane's): fog is the only thing that varies over a flat face, and it varies slowly, so a
    // zebra stripe is two triangles and a road's line a strip of a few, not a grid of 128.
    static constexpr float kPlaneCellMetres = 16;
    // The walls that may hide cells: the nearest this many within this range of the eye.
    static constexpr size_t kMaxOccluders = 160;
    static constexpr float kOccluderRange = 200;

    // A renderer's share of the buffers.
    struct Part {
        MeshRenderer* renderer = nullptr;  // null once it is destroyed
        const MeshData* mesh = nullptr;    // the shape as merged
        uint32_t firstVertex = 0, vertexCount = 0;
        float radius = 0;  // bounding sphere about the part's centre
        Vec3 centre;
        Color color;
        bool shown = true;
        bool occluder = false;  // a box big enough that whole cells may stand hidden behind it
    };
    // Facing-up planes this far above the lowest are the ground's layers; higher ones (a
    // roof's top) stand like the rest.
    static constexpr float kGroundBand = 0.25f;

    // One grid cell: its parts' indices are one run, smallest part first, so a view far enough
    // away that the small ones would be specks draws the run's tail of the same range. The
    // ground's layers (planes facing up, near the lowest) have cells of their own, one grid
    // for each height, before the others and the lowest first.
    struct Cell {
        uint32_t firstIndex = 0, indexCount = 0;
        uint32_t firstPart = 0;     // its parts are the next radii.size() in Parts()
        Vec3 boundsMin, boundsMax;  // of every corner of its parts
        std::vector<float> radii;         // each part's radius, rising
        std::vector<uint32_t> indexEnds;  // the run's end after each part
        bool layered = false;             // the ground's layers
    };
    // One visible cell's run, for a draw.
    struct Range {
        uint32_t firstIndex, indexCount;
        float depth;  // of the nearest point ahead
        bool ground = false;  // the ground's layers: nothing in the city lies under them
    };

    ~StaticGeometry() override;
    void OnEnable() override;
    void OnDisable() override;

    // Merges what is under this object (first use); then applies colour, visibility and
    // movement changes. Called by the render system each frame before drawing.
    void Refresh();
    bool Built() const { return built_; }

    const std::vector<StaticVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<Part>& Parts() const { return parts_; }
    const std::vector<Cell>& Cells() const { return cells_; }
    // Changes since the backend last uploaded: the vertex span to send again (empty: none), and
    // a number that grows with every rebuild (the whole buffer anew).
    uint32_t DirtyFrom() const { return dirtyFrom_; }
    uint32_t DirtyTo() const { return dirtyTo_; }
    void ClearDirty() { dirtyFrom_ = dirtyTo_ = 0; }
    uint64_t Generation() const { return generation_; }

    // The cells this view sees in the order to draw them: the ground's layers' cells first, the
    // lowest first, so that each layer may simply be painted over the one under it, with no
    // depth test (whatever stands on the ground is drawn after it and covers it); then the
    // others nearest first, each cut down to the parts big enough on screen (the view's
    // smallObjectCullPixels). None wholly in the fog nor (in a perspective view) wholly behind
    // the big walls nearest the eye.
    void VisibleRanges(const RenderView& view, float foggedBeyond, std::vector<Range>& out) const;

    static const std::vector<StaticGeometry*>& AllEnabled();

    // MeshRenderer's lifecycle tells its part.
    void PartShown(uint32_t part, bool shown);
    void PartGone(uint32_t part);

private:
    void Build();
    void GatherPoses();
    void Release();  // lets go of the renderers
    void WritePart(uint32_t part);
    void MarkDirty(uint32_t from, uint32_t to);
    void GrowBounds(Cell& cell, const Part& part);
    // The walls nearest the eye among the standing cells in view, drawn into occlusion_.
    void DrawOccluders(const RenderView& view) const;
    struct Pose {
        Transform* transform;
        Vec3 position, scale;
        Quat rotation;
    };

    std::vector<StaticVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Part> parts_;
    std::vector<Cell> cells_;
    std::vector<Pose> poses_;  // every transform from a part up to this object, as merged
    size_t poseCursor_ = 0;
    bool posesStale_ = false;
    uint32_t dirtyFrom_ = 0, dirtyTo_ = 0;
    uint64_t generation_ = 0;
    bool built_ = false;
    size_t slot_ = 0;
    // A view's scratch, kept so that a frame allocates nothing.
    struct Candidate {
        uint32_t cell;
        Range range;
    };
    mutable std::vector<Candidate> candidates_;
    mutable std::vector<std::pair<uint32_t, uint32_t>> standing_;  // cells that may hold walls, first part drawn
    mutable std::vector<std::pair<float, uint32_t>> occluders_;  // distance squared, part
    mutable OcclusionBuffer occlusion_;
};

}  // namespace engine
