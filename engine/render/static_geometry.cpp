#include "engine/render/static_geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/render/enabled_list.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_frame.h"
#include "engine/render/view_batches.h"

namespace engine {
namespace {

std::vector<StaticGeometry*>& Enabled() {
    static std::vector<StaticGeometry*> list;
    return list;
}

// Transforms checked for movement each frame, in turn: a part that moves shows up within
// a few frames, and a city of thousands costs a few microseconds.
constexpr size_t kPosesCheckedPerFrame = 256;

// Generations are unique across every StaticGeometry, so a backend keyed by one never mistakes
// a new object at an old address for the old one.
uint64_t NextGeneration() {
    static uint64_t next = 0;
    return ++next;
}

bool Mergeable(MeshShape s) { return s == MeshShape::Box || s == MeshShape::Plane; }

// Walls whose faces hide whole cells: boxes at least 2 m thick and 5 m across two ways (a
// building, a house, a shed; not a window band, a kerb or a container).
bool Occluder(const MeshRenderer* r) {
    if (r->mesh != MeshShape::Box) return false;
    float m[16];
    r->transform().WorldMatrix(m);
    float e[3] = {std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]),
                  std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10])};
    std::sort(e, e + 3);
    return e[0] >= 2 && e[1] >= 5;
}

// A plane lying face up (its local up turned at most a degree or so from the world's): one of
// the ground's layers.
bool FacesUp(MeshShape s, const float* m) {
    if (s != MeshShape::Plane) return false;
    const float up = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    return up > 0 && m[5] > 0.9998f * up;
}

// A box as built in; a plane as a grid about kPlaneCellMetres a quad, by its size in the world.
const MeshData& MergedMesh(const MeshRenderer* r) {
    if (r->mesh != MeshShape::Plane) return BuiltinMesh(r->mesh, 0);
    float m[16];
    r->transform().WorldMatrix(m);
    auto cells = [](float unitLength) {
        const float metres = 10 * unitLength;  // the plane is 10 units across
        return int(std::clamp(std::ceil(metres / StaticGeometry::kPlaneCellMetres), 1.f, float(kPlaneCells)));
    };
    return PlaneGrid(cells(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2])),
                     cells(std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10])));
}

}  // namespace

SKY_COMPONENT(StaticGeometry) {}

const std::vector<StaticGeometry*>& StaticGeometry::AllEnabled() { return Enabled(); }
void StaticGeometry::OnEnable() { EnabledAdd(Enabled(), this, slot_); }
void StaticGeometry::OnDisable() { EnabledRemove(Enabled(), this, slot_, &StaticGeometry::slot_); }

StaticGeometry::~StaticGeometry() { Release(); }

void StaticGeometry::Release() {
    for (Part& p : parts_)
        if (p.renderer) {
            p.renderer->SetMerged(nullptr, 0);
            p.renderer = nullptr;
        }
}

void StaticGeometry::Build() {
    built_ = true;
    generation_ = NextGeneration();
    // Every enabled box and plane under this object, not already merged by another.
    std::vector<MeshRenderer*> found;
    std::vector<GameObject*> stack{&gameObject()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        if (auto* r = o->GetComponent<MeshRenderer>())
            if (r->IsActiveAndEnabled() && Mergeable(r->mesh) && !r->staticGeometry_) found.push_back(r);
        for (GameObject* c : o->Children()) stack.push_back(c);
    }
    // Into cells by where each part stands, smallest first within a cell: the details that lie
    // on a wall (window bands, doors, rims) are drawn before it, so the depth test rejects the
    // wall behind them instead of it being filled and painted over. The ground's layers (planes
    // facing up, near the lowest of them) have cells of their own, one grid for each height,
    // the lowest first: each is painted over the one under it without a depth test (on a
    // software rasteriser the depth test and write are much of a flat pixel's cost), and what
    // stands on the ground is drawn after them.
    struct Entry {
        MeshRenderer* renderer;
        Vec3 centre;
        float radius;
    };
    struct Key {
        bool layer;
        long height;  // a layer's height in millimetres: the lowest first
        int x, z;
        bool operator<(const Key& o) const { return std::tie(layer, height, x, z) < std::tie(o.layer, o.height, o.x, o.z); }
    };
    std::map<Key, std::vector<Entry>> byCell;
    float lowest = 1e30f;  // the lowest facing-up plane: the ground
    for (MeshRenderer* r : found) {
        float m[16];
        r->transform().WorldMatrix(m);
        if (FacesUp(r->mesh, m)) lowest = std::min(lowest, m[13]);
    }
    for (MeshRenderer* r : found) {
        float m[16];
        r->transform().WorldMatrix(m);
        float s = std::sqrt(std::max({m[0] * m[0] + m[1] * m[1] + m[2] * m[2], m[4] * m[4] + m[5] * m[5] + m[6] * m[6],
                                      m[8] * m[8] + m[9] * m[9] + m[10] * m[10]}));
        Entry e{r, {m[12], m[13], m[14]}, MeshBoundingRadius(r->mesh) * s};
        if (FacesUp(r->mesh, m) && e.centre.y <= lowest + kGroundBand) {
            // Heights a millimetre apart are layers apart.
            byCell[{true, std::lround(e.centre.y * 1000), int(std::floor(e.centre.x / kCellSize)),
                    int(std::floor(e.centre.z / kCellSize))}]
                .push_back(e);
        } else {
            byCell[{false, 0, int(std::floor(e.centre.x / kCellSize)), int(std::floor(e.centre.z / kCellSize))}].push_back(e);
        }
    }
    parts_.clear();
    cells_.clear();
    vertices_.clear();
    indices_.clear();
    auto addCell = [this](const std::vector<Entry>& entries, bool layered) {
        Cell& cell = cells_.emplace_back();
        cell.layered = layered;
        cell.firstIndex = uint32_t(indices_.size());
        cell.firstPart = uint32_t(parts_.size());
        cell.boundsMin = entries.front().centre;
        cell.boundsMax = entries.front().centre;
        for (const Entry& e : entries) {
            const MeshData& mesh = MergedMesh(e.renderer);
            Part& p = parts_.emplace_back();
            p.renderer = e.renderer;
            p.mesh = &mesh;
            p.firstVertex = uint32_t(vertices_.size());
            p.vertexCount = uint32_t(mesh.vertices.size());
            p.radius = e.radius;
            p.centre = e.centre;
            vertices_.resize(vertices_.size() + mesh.vertices.size());
            for (uint16_t i : mesh.indices) indices_.push_back(p.firstVertex + i);
            p.occluder = Occluder(e.renderer);
            e.renderer->SetMerged(this, uint32_t(parts_.size() - 1));
            WritePart(uint32_t(parts_.size() - 1));
            GrowBounds(cell, parts_.back());
            cell.radii.push_back(e.radius);
            cell.indexEnds.push_back(uint32_t(indices_.size()));
        }
        cell.indexCount = uint32_t(indices_.size()) - cell.firstIndex;
    };
    for (auto& [key, entries] : byCell) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.radius < b.radius; });
        addCell(entries, key.layer);
    }
    GatherPoses();
    dirtyFrom_ = dirtyTo_ = 0;
}

void StaticGeometry::GatherPoses() {
    // The transforms whose movement would move a part: each part's and its parents' up to here.
    std::unordered_set<Transform*> seen;
    poses_.clear();
    for (const Part& p : parts_) {
        if (!p.renderer) continue;
        for (GameObject* o = &p.renderer->gameObject(); o; o = o->Parent()) {
            Transform* t = &o->transform();
            if (!seen.insert(t).second) break;
            poses_.push_back({t, t->localPosition(), t->localScale(), t->localRotation()});
            if (o == &gameObject()) break;
        }
    }
    poseCursor_ = 0;
}

void StaticGeometry::WritePart(uint32_t index) {
    Part& p = parts_[index];
    StaticVertex* out = vertices_.data() + p.firstVertex;
    if (!p.shown || !p.renderer) {
        // Hidden: every corner on one point, so nothing is left to fill.
        for (uint32_t i = 0; i < p.vertexCount; ++i) out[i] = {p.centre.x, p.centre.y, p.centre.z, 0, 1, 0, 0, 0, 0};
        MarkDirty(p.firstVertex, p.firstVertex + p.vertexCount);
        return;
    }
    p.color = p.renderer->color;
    float m[16];
    p.renderer->transform().WorldMatrix(m);
    p.centre = {m[12], m[13], m[14]};
    // Normals as the shaded path turns them: the inverse-transpose of rotation x scale.
    const float s2[3] = {std::max(m[0] * m[0] + m[1] * m[1] + m[2] * m[2], 1e-8f),
                         std::max(m[4] * m[4] + m[5] * m[5] + m[6] * m[6], 1e-8f),
                         std::max(m[8] * m[8] + m[9] * m[9] + m[10] * m[10], 1e-8f)};
    const MeshData& mesh = *p.mesh;
    const uint32_t count = std::min<uint32_t>(p.vertexCount, uint32_t(mesh.vertices.size()));
    for (uint32_t i = 0; i < count; ++i) {
        const MeshVertex& v = mesh.vertices[i];
        Vec3 n{v.nx / s2[0], v.ny / s2[1], v.nz / s2[2]};
        Vec3 wn = Vec3{m[0] * n.x + m[4] * n.y + m[8] * n.z, m[1] * n.x + m[5] * n.y + m[9] * n.z,
                       m[2] * n.x + m[6] * n.y + m[10] * n.z}
                      .Normalized();
        out[i] = {m[0] * v.px + m[4] * v.py + m[8] * v.pz + m[12],
                  m[1] * v.px + m[5] * v.py + m[9] * v.pz + m[13],
                  m[2] * v.px + m[6] * v.py + m[10] * v.pz + m[14],
                  wn.x, wn.y, wn.z, p.color.r, p.color.g, p.color.b};
    }
    MarkDirty(p.firstVertex, p.firstVertex + p.vertexCount);
}

void StaticGeometry::MarkDirty(uint32_t from, uint32_t to) {
    if (dirtyFrom_ == dirtyTo_) {
        dirtyFrom_ = from;
        dirtyTo_ = to;
    } else {
        dirtyFrom_ = std::min(dirtyFrom_, from);
        dirtyTo_ = std::max(dirtyTo_, to);
    }
}

void StaticGeometry::PartShown(uint32_t part, bool shown) {
    if (part >= parts_.size() || parts_[part].shown == shown) return;
    parts_[part].shown = shown;
    WritePart(part);
}

void StaticGeometry::PartGone(uint32_t part) {
    if (part >= parts_.size()) return;
    Part& p = parts_[part];
    p.shown = false;
    p.renderer = nullptr;
    WritePart(part);  // collapsed where it stood
    // Its transforms may go with it: the poses are gathered again from the parts left.
    poses_.clear();
    posesStale_ = true;
}

void StaticGeometry::Refresh() {
    if (!built_) Build();
    if (posesStale_) {
        posesStale_ = false;
        GatherPoses();
    }
    // Lamps and windows change colour by their renderers' fields: every renderer is looked at,
    // thousands spread through memory, each asked for a few steps ahead.
    const uint32_t n = uint32_t(parts_.size());
    for (uint32_t i = 0; i < n; ++i) {
        if (i + 8 < n)
            if (const MeshRenderer* ahead = parts_[i + 8].renderer) {
                __builtin_prefetch(&ahead->color.r);
                __builtin_prefetch(&ahead->color.a);
            }
        const Part& p = parts_[i];
        if (p.renderer && p.shown && !(p.renderer->color == p.color)) WritePart(i);
    }
    bool moved = false;
    for (size_t k = 0; k < std::min(kPosesCheckedPerFrame, poses_.size()); ++k) {
        const Transform& ahead = *poses_[(poseCursor_ + 8) % poses_.size()].transform;
        __builtin_prefetch(&ahead.localPosition());
        __builtin_prefetch(&ahead.localScale());
        Pose& pose = poses_[poseCursor_];
        poseCursor_ = (poseCursor_ + 1) % poses_.size();
        const Transform& t = *pose.transform;
        if (t.localPosition() == pose.position && t.localRotation() == pose.rotation && t.localScale() == pose.scale) continue;
        pose.position = t.localPosition();
        pose.rotation = t.localRotation();
        pose.scale = t.localScale();
        moved = true;
    }
    if (!moved) return;
    // Something was moved after all: every part where it now is, the cells grown to hold them.
    for (uint32_t i = 0; i < parts_.size(); ++i) WritePart(i);
    for (Cell& c : cells_)
        for (size_t k = 0; k < c.radii.size(); ++k) GrowBounds(c, parts_[c.firstPart + k]);
}

void StaticGeometry::GrowBounds(Cell& c, const Part& p) {
    for (uint32_t i = p.firstVertex; i < p.firstVertex + p.vertexCount; ++i) {
        const StaticVertex& v = vertices_[i];
        c.boundsMin = {std::min(c.boundsMin.x, v.px), std::min(c.boundsMin.y, v.py), std::min(c.boundsMin.z, v.pz)};
        c.boundsMax = {std::max(c.boundsMax.x, v.px), std::max(c.boundsMax.y, v.py), std::max(c.boundsMax.z, v.pz)};
    }
}

void StaticGeometry::DrawOccluders(const RenderView& view) const {
    const Vec3 eye = view.position;
    occluders_.clear();
    for (auto [ci, drawnFrom] : standing_) {
        // Only what is drawn hides anything: not the specks left off.
        const Cell& c = cells_[ci];
        for (uint32_t k = c.firstPart + drawnFrom; k < c.firstPart + uint32_t(c.radii.size()); ++k) {
            const Part& p = parts_[k];
            if (!p.occluder || !p.shown || !p.renderer) continue;
            const float d2 = (p.centre - eye).SqrLength();
            if (d2 < kOccluderRange * kOccluderRange) occluders_.push_back({d2, k});
        }
    }
    const size_t n = std::min(occluders_.size(), kMaxOccluders);
    std::partial_sort(occluders_.begin(), occluders_.begin() + ptrdiff_t(n), occluders_.end());
    for (size_t o = 0; o < n; ++o) {
        const Part& p = parts_[occluders_[o].second];
        // A box is six faces of four corners each, in order round the face.
        for (uint32_t f = 0; f + 4 <= p.vertexCount; f += 4) {
            const StaticVertex* v = vertices_.data() + p.firstVertex + f;
            if (v->nx * (eye.x - v->px) + v->ny * (eye.y - v->py) + v->nz * (eye.z - v->pz) <= 0) continue;  // its back
            const Vec3 corners[4] = {{v[0].px, v[0].py, v[0].pz}, {v[1].px, v[1].py, v[1].pz},
                                     {v[2].px, v[2].py, v[2].pz}, {v[3].px, v[3].py, v[3].pz}};
            occlusion_.AddFace(corners, 4);
        }
    }
}

void StaticGeometry::VisibleRanges(const RenderView& view, float foggedBeyond, std::vector<Range>& out) const {
    out.clear();
    candidates_.clear();
    standing_.clear();
    const Mat4 vp = view.projection * view.view;
    const auto planes = FrustumPlanes(vp);
    const float pixelsPerUnit = view.projection.At(1, 1) * view.pixelRect.height * 0.5f;
    const Vec3 eye = view.position;
    const float wx = vp.At(3, 0), wy = vp.At(3, 1), wz = vp.At(3, 2), ww = vp.At(3, 3);
    const float wSlope = std::sqrt(wx * wx + wy * wy + wz * wz);  // 0 when orthographic
    for (uint32_t ci = 0; ci < cells_.size(); ++ci) {
        const Cell& c = cells_[ci];
        if (!c.indexCount) continue;
        bool inside = true;
        for (const FrustumPlane& p : planes) {
            // The box corner furthest along the plane's normal.
            float x = p.a >= 0 ? c.boundsMax.x : c.boundsMin.x, y = p.b >= 0 ? c.boundsMax.y : c.boundsMin.y,
                  z = p.c >= 0 ? c.boundsMax.z : c.boundsMin.z;
            if (p.a * x + p.b * y + p.c * z + p.d < 0) {
                inside = false;
                break;
            }
        }
        if (!inside) continue;
        // Nearest point of the box to the eye: all of it in the fog means none of it shows.
        Vec3 near{std::clamp(eye.x, c.boundsMin.x, c.boundsMax.x), std::clamp(eye.y, c.boundsMin.y, c.boundsMax.y),
                  std::clamp(eye.z, c.boundsMin.z, c.boundsMax.z)};
        const float nearSq = (near - eye).SqrLength();
        if (nearSq > foggedBeyond * foggedBeyond) continue;
        // The least depth anything in the cell has: a part is cut only where even there it would
        // be under the speck size.
        Vec3 centre = (c.boundsMin + c.boundsMax) * 0.5f;
        float halfDiagonal = (c.boundsMax - c.boundsMin).Length() * 0.5f;
        float w = wx * centre.x + wy * centre.y + wz * centre.z + ww - wSlope * halfDiagonal;
        w = std::max(w, 1e-3f);
        size_t first = 0;  // the smallest part big enough to draw
        if (view.smallObjectCullPixels > 0 && pixelsPerUnit > 0) {
            float minRadius = view.smallObjectCullPixels * w / (2 * pixelsPerUnit);
            first = size_t(std::lower_bound(c.radii.begin(), c.radii.end(), minRadius) - c.radii.begin());
        }
        if (first == c.radii.size()) continue;
        const uint32_t from = first ? c.indexEnds[first - 1] : c.firstIndex;
        float ahead = view.view.At(2, 0) * centre.x + view.view.At(2, 1) * centre.y + view.view.At(2, 2) * centre.z +
                      view.view.At(2, 3);
        candidates_.push_back({ci, {from, c.firstIndex + c.indexCount - from, ahead - halfDiagonal}});
        if (!c.layered && nearSq < kOccluderRange * kOccluderRange) standing_.push_back({ci, uint32_t(first)});
    }
    // What the nearest walls hide is left out (perspective views: an orthographic one, the sun's,
    // looks at the city from above, where little hides anything).
    bool occlusion = wSlope > 0 && !standing_.empty();
    if (occlusion) {
        occlusion_.Begin(vp, view.pixelRect.height > 0 ? view.pixelRect.width / view.pixelRect.height : 1.f);
        DrawOccluders(view);
        occlusion = !occlusion_.Empty();
    }
    // The layers first, in their order (the lowest first), runs next to each other drawn as one;
    // then the cells standing on them, nearest first.
    for (const Candidate& k : candidates_) {
        const Cell& c = cells_[k.cell];
        if (!c.layered || (occlusion && occlusion_.Hidden(c.boundsMin, c.boundsMax))) continue;
        if (!out.empty() && out.back().firstIndex + out.back().indexCount == k.range.firstIndex) {
            out.back().indexCount += k.range.indexCount;
            out.back().depth = std::min(out.back().depth, k.range.depth);
        } else {
            out.push_back(k.range);
            out.back().ground = true;
        }
    }
    const ptrdiff_t layers = ptrdiff_t(out.size());
    for (const Candidate& k : candidates_) {
        const Cell& c = cells_[k.cell];
        if (c.layered || (occlusion && occlusion_.Hidden(c.boundsMin, c.boundsMax))) continue;
        out.push_back(k.range);
    }
    std::sort(out.begin() + layers, out.end(), [](const Range& a, const Range& b) { return a.depth < b.depth; });
}

}  // namespace engine
