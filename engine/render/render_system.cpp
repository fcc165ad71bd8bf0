#include "engine/render/render_system.h"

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
    // Thousands of renderers spread through memory: each one and its object are asked for a few
    // steps ahead, and a parent's world rotation and scale are worked out once for all its parts.
    const std::vector<MeshRenderer*>& all = MeshRenderer::AllEnabled();
    parents_.fill({});
    const size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n) __builtin_prefetch(all[i + 8]);
        if (i + 4 < n) {
            const char* o = reinterpret_cast<const char*>(&all[i + 4]->gameObject());
            __builtin_prefetch(o + 64);
            __builtin_prefetch(o + 128);
        }
        const MeshRenderer* r = all[i];
        if (&r->world() != world || r->IsDestroyed()) continue;
        auto& list = out.instances[size_t(r->mesh)];
        MeshInstance& inst = list.emplace_back();
        WorldMatrix(r->transform(), inst.model);
        inst.color[0] = r->color.r;
        inst.color[1] = r->color.g;
        inst.color[2] = r->color.b;
        inst.color[3] = r->color.a;
    }
}

void RenderSystem::WorldMatrix(const Transform& t, float m[16]) const {
    // The same steps as Transform::WorldMatrix, so the same bits, with the parent's share kept.
    Quat q = t.localRotation;
    Vec3 s = t.localScale;
    Vec3 p = t.localPosition;
    if (const GameObject* parent = t.gameObject().Parent()) {
        ParentPose& c = parents_[(reinterpret_cast<uintptr_t>(parent) >> 6) % parents_.size()];
        if (c.object != parent) {
            c.object = parent;
            c.rotation = parent->transform().rotation();
            c.scale = parent->transform().lossyScale();
        }
        q = (c.rotation * q).Normalized();
        s = Scale(c.scale, s);
        p = parent->transform().TransformPoint(p);
    }
    Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
    const float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    for (int i = 0; i < 16; ++i) m[i] = v[i];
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
