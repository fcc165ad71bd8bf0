#include "engine/render/render_system.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen_shake.h"
#include "engine/render/static_geometry.h"
#include "engine/render/sun_shadows.h"
#include "engine/render/ui_pass.h"
#include "engine/render/view_batches.h"
#include "engine/ui/ui_system.h"

namespace engine {

RenderSystem::RenderSystem(RenderBackend& backend) : backend_(backend) {}
RenderSystem::~RenderSystem() = default;

size_t SceneFrame::InstanceCount() const {
    size_t n = 0;
    for (auto& v : instances) n += v.size();
    return n;
}

void UiFrame::AddQuad(const std::string& texture, Rect r, Color c, float u0, float v0, float u1, float v1) {
    const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    AddQuad(texture, corners, c, u0, v0, u1, v1);
}

void UiFrame::AddQuad(const std::string& texture, const Vec2 p[4], Color c, float u0, float v0, float u1, float v1) {
    if (batches.empty() || batches.back().texture != texture)
        batches.push_back(UiBatch{texture, vertices.size(), 0});
    UiVertex q[4] = {{p[0].x, p[0].y, u0, v0, c.r, c.g, c.b, c.a},
                     {p[1].x, p[1].y, u1, v0, c.r, c.g, c.b, c.a},
                     {p[2].x, p[2].y, u1, v1, c.r, c.g, c.b, c.a},
                     {p[3].x, p[3].y, u0, v1, c.r, c.g, c.b, c.a}};
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back(q[i]);
    batches.back().vertexCount += 6;
}

namespace {

struct UiGroup {
    size_t batch;  // the original batch whose texture the group draws
    bool opaque;
    Rect box;      // round all its quads
    size_t first = SIZE_MAX, last = SIZE_MAX;  // quads in draw order, linked through next
};

// Kept between frames: merging allocates nothing once grown.
thread_local std::vector<UiGroup> tGroups;
thread_local std::vector<Rect> tBoxes;
thread_local std::vector<size_t> tNext;
thread_local std::vector<UiVertex> tVertices;
thread_local std::vector<UiBatch> tBatches;

// Where this frame's renderers can be seen: the views (frustum and fog, as their batches cull)
// and the sun's casters round the shadows' focus. A part whose loose bounds reach none of them
// is left out before its world pose is worked out, so a crowd's parts out of sight cost a
// few loads instead of their pose.
struct Sight {
    static constexpr size_t kMostViews = 8;
    struct View {
        std::array<FrustumPlane, 6> planes;
        Vec3 eye;
    };
    std::array<View, kMostViews> views;
    size_t viewCount = 0;
    float fogged = 0;
    bool casters = false;
    Vec3 focus;

    // True when a sphere at `c` of radius `r` may be drawn by a view or cast a shadow.
    bool Reaches(Vec3 c, float r) const {
        if (casters) {
            const float dx = c.x - focus.x, dz = c.z - focus.z, reach = kSunShadowCasterReach + r;
            if (dx * dx + dz * dz <= reach * reach) return true;
        }
        for (size_t v = 0; v < viewCount; ++v) {
            const View& view = views[v];
            bool inside = true;
            for (const FrustumPlane& p : view.planes)
                if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -r) {
                    inside = false;
                    break;
                }
            const float far = fogged + r;
            if (inside && (c - view.eye).SqrLength() <= far * far) return true;
        }
        return false;
    }
};

bool NearUnit(const Quat& q) { return std::fabs(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w - 1) < 1e-3f; }
float MostOf(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

// A sphere round the top object's position that holds a part's shape whatever the rotations on
// the way up, from the local poses alone. False when a rotation is not of unit length, where
// rotating a point may also stretch it.
bool LooseBounds(const Transform& t, float shapeRadius, Vec3& centre, float& radius) {
    if (!NearUnit(t.localRotation())) return false;
    // Each step up: at most its own offset plus what is below it, stretched by its largest scale
    // (a hair more for a rotation a little off unit length).
    constexpr float kStretch = 1.003f;
    float reach = t.localPosition().Length();
    float scale = MostOf(t.localScale());
    for (const GameObject* p = t.gameObject().Parent(); p; p = p->Parent()) {
        const Transform& u = p->transform();
        if (!NearUnit(u.localRotation())) return false;
        const float s = MostOf(u.localScale()) * kStretch;
        scale *= s;
        reach *= s;
        if (p->Parent()) {
            reach += u.localPosition().Length();
        } else {
            centre = u.localPosition();
        }
    }
    const float r = reach + shapeRadius * scale;
    // Room for rounding: the exact pose is worked out along a different path of operations.
    radius = r * 1.001f + 0.01f + 1e-5f * (std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z));
    return std::isfinite(radius);
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

void UiFrame::MergeBatches() {
    const size_t quads = vertices.size() / 6;
    if (quads == 0) return;
    auto& groups = tGroups;
    auto& boxes = tBoxes;
    auto& next = tNext;
    if (boxes.capacity() < kRoomQuads) {
        groups.reserve(256);
        boxes.reserve(kRoomQuads);
        next.reserve(kRoomQuads);
        tVertices.reserve(kRoomQuads * 6);  // swapped with the frame's own each time
        tBatches.reserve(256);
    }
    groups.clear();
    boxes.resize(quads);
    next.assign(quads, SIZE_MAX);
    for (size_t b = 0; b < batches.size(); ++b) {
        const UiBatch& batch = batches[b];
        const bool plain = batch.texture.empty();
        for (size_t q = batch.firstVertex / 6; q < (batch.firstVertex + batch.vertexCount) / 6; ++q) {
            const UiVertex* v = &vertices[q * 6];
            float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
            bool opaque = plain;
            for (int k = 0; k < 6; ++k) {
                x0 = std::min(x0, v[k].x), x1 = std::max(x1, v[k].x);
                y0 = std::min(y0, v[k].y), y1 = std::max(y1, v[k].y);
                opaque = opaque && v[k].a >= 1;
            }
            const Rect box{x0, y0, x1 - x0, y1 - y0};
            boxes[q] = box;
            // Back through the groups: the latest of this kind that nothing since covers.
            size_t into = SIZE_MAX;
            for (size_t g = groups.size(); g-- > 0;) {
                UiGroup& grp = groups[g];
                if (grp.opaque == opaque && batches[grp.batch].texture == batch.texture) {
                    into = g;
                    break;
                }
                if (!Overlap(grp.box, box)) continue;
                bool hit = false;
                for (size_t m = grp.first; m != SIZE_MAX && !hit; m = next[m]) hit = Overlap(boxes[m], box);
                if (hit) break;
            }
            if (into == SIZE_MAX) {
                into = groups.size();
                groups.push_back({b, opaque, box});
            }
            UiGroup& grp = groups[into];
            if (grp.first == SIZE_MAX) {
                grp.first = q;
            } else {
                next[grp.last] = q;
                const float gx1 = std::max(grp.box.x + grp.box.width, x1), gy1 = std::max(grp.box.y + grp.box.height, y1);
                grp.box.x = std::min(grp.box.x, x0);
                grp.box.y = std::min(grp.box.y, y0);
                grp.box.width = gx1 - grp.box.x;
                grp.box.height = gy1 - grp.box.y;
            }
            grp.last = q;
        }
    }
    auto& out = tVertices;
    auto& outBatches = tBatches;
    out.clear();
    outBatches.resize(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        UiBatch& ob = outBatches[g];
        ob.texture = batches[groups[g].batch].texture;
        ob.opaque = groups[g].opaque;
        ob.firstVertex = out.size();
        for (size_t q = groups[g].first; q != SIZE_MAX; q = next[q])
            out.insert(out.end(), vertices.begin() + std::ptrdiff_t(q * 6), vertices.begin() + std::ptrdiff_t(q * 6 + 6));
        ob.vertexCount = out.size() - ob.firstVertex;
    }
    vertices.swap(out);
    batches.swap(outBatches);
}

void RenderSystem::OnRender() {
    Vec2 size = Camera::ScreenSize();
    const bool wants = backend_.WantsFrames();
    // Built before the backend begins: that is where it may still wait for the last frame's
    // pixels, and this work overlaps them.
    if (wants) {
        BuildScene(scene_);
        BuildUi(ui_);
    }
    backend_.BeginFrame(int(size.x), int(size.y));
    if (wants) {
        backend_.DrawScene(scene_);
        for (StaticGeometry* s : scene_.statics) s->ClearDirty();
        backend_.DrawUi(ui_);
    }
    backend_.EndFrame();
}

void RenderSystem::BuildScene(SceneFrame& out) const {
    const RenderSettings& rs = RenderSettings::Current();
    SceneLighting& l = out.lighting;
    if (const Light* sun = Light::Sun()) {
        l.sunDirection = sun->Direction();
        l.sunColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};
    } else {
        // No sun in the scene: a soft light from above keeps shapes readable.
        l.sunDirection = Vec3{0.3f, -1, 0.45f}.Normalized();
        l.sunColor = {0.8f, 0.8f, 0.8f, 1};
    }
    l.ambient = rs.ambientLight;
    l.fog = rs.fog;
    l.fogMode = rs.fogMode;
    l.fogColor = rs.fogColor;
    l.fogStart = rs.fogStartDistance;
    l.fogEnd = rs.fogEndDistance;
    l.fogDensity = rs.fogDensity;

    out.views.clear();
    const Camera* shaken = Camera::main();
    Camera::AllEnabled(cameras_);
    for (Camera* c : cameras_) {
        RenderView v;
        v.pixelRect = c->PixelRect();
        if (v.pixelRect.width < 1 || v.pixelRect.height < 1) continue;
        v.view = c == shaken ? ScreenShake::Apply(c->ViewMatrix()) : c->ViewMatrix();
        v.projection = c->ProjectionMatrix();
        v.position = c->transform().position();
        v.clear = c->clearFlags;
        v.smallObjectCullPixels = c->smallObjectCullPixels;
        v.clearColor = c->clearFlags == CameraClearFlags::Skybox ? rs.skyColor : c->backgroundColor;
        out.views.push_back(v);
    }

    for (auto& list : out.instances) list.clear();
    out.statics.clear();
    out.sprites.Clear();
    if (out.views.empty()) return;
    const World* world = World::Current();
    for (StaticGeometry* s : StaticGeometry::AllEnabled()) {
        if (&s->world() != world || s->IsDestroyed()) continue;
        s->Refresh();
        out.statics.push_back(s);
    }
    // Near the main camera, the one the player looks through.
    Vec3 eye = shaken ? shaken->transform().position() : out.views.front().position;
    CollectSoftSprites(world, eye, rs.fog ? rs.fogEndDistance : 1000.f, out.sprites);
    out.hasShadowFocus = shaken != nullptr;
    if (shaken) {
        // A little ahead of the camera, where the player is and looks.
        out.shadowFocus = eye + shaken->transform().forward() * (kSunShadowRadius * 0.4f);
    }
    // A frame with only renderers keeps every one: whether it has anything at all to draw
    // decides where the backend draws it.
    Sight sight;
    const bool loose = out.views.size() <= Sight::kMostViews && (!out.statics.empty() || out.sprites.Count());
    if (loose) {
        for (const RenderView& v : out.views)
            sight.views[sight.viewCount++] = {FrustumPlanes(v.projection * v.view), v.position};
        sight.fogged = FullyFoggedBeyond(l);
        sight.casters = out.hasShadowFocus && SunShadowsOn();
        sight.focus = out.shadowFocus;
    }
    std::array<float, kMeshShapeCount> shapeRadius;
    for (int k = 0; k < kMeshShapeCount; ++k) shapeRadius[size_t(k)] = MeshBoundingRadius(MeshShape(k));
    // Thousands of renderers spread through memory: each one and its object are asked for a few
    // steps ahead. Their world poses are kept by their transforms.
    const std::vector<MeshRenderer*>& all = MeshRenderer::AllEnabled();
    const size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n) {
            const MeshRenderer* ahead = all[i + 8];
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->mesh);
            __builtin_prefetch(&ahead->color.a);
        }
        if (i + 4 < n) {
            const GameObject& o = all[i + 4]->gameObject();
            __builtin_prefetch(reinterpret_cast<const char*>(&o) + 64);  // its world and parent
            o.transform().PrefetchWorld();
            o.transform().PrefetchLocal();
        }
        // Its parent's local pose, for the loose bounds of a part whose pose is not kept.
        if (i + 2 < n)
            if (const GameObject* p = all[i + 2]->gameObject().Parent()) {
                __builtin_prefetch(reinterpret_cast<const char*>(p) + 64);
                p->transform().PrefetchLocal();
            }
        const MeshRenderer* r = all[i];
        if (&r->world() != world || r->IsDestroyed()) continue;
        const Transform& t = r->transform();
        if (loose && !t.HasWorldPose() && t.gameObject().Parent()) {
            Vec3 centre;
            float radius;
            if (LooseBounds(t, shapeRadius[size_t(r->mesh)], centre, radius) && !sight.Reaches(centre, radius)) continue;
        }
        auto& list = out.instances[size_t(r->mesh)];
        MeshInstance& inst = list.emplace_back();
        t.WorldMatrix(inst.model);
        inst.color[0] = r->color.r;
        inst.color[1] = r->color.g;
        inst.color[2] = r->color.b;
        inst.color[3] = r->color.a;
    }
}

void RenderSystem::BuildUi(UiFrame& out) {
    out.Clear();
    out.font = nullptr;
    const World* world = World::Current();
    UiSystem* ui = world ? world->GetSystem<UiSystem>() : nullptr;
    if (!ui) return;
    const std::vector<UiDrawItem>& items = ui->FrameItems();
    if (items.empty()) return;
    BuildUiFrame(items, UiFont(), out);
}

const Font* RenderSystem::UiFont() {
    if (!fontTried_) {
        fontTried_ = true;
        font_ = Font::Load(Paths::Font("DejaVuSans.ttf"));
    }
    return font_.get();
}

}  // namespace engine
