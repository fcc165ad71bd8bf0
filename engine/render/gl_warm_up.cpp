#include "engine/render/gl_warm_up.h"

#include <cmath>

#include "engine/render/gl_render_backend.h"
#include "engine/render/sun_shadows.h"

namespace engine {

int GlWarmUp::Kind(const SceneFrame& scene, bool targeted) {
    return (targeted ? 1 : 0) | (SunShadowsOn() && scene.hasShadowFocus ? 2 : 0);
}

bool GlWarmUp::Due(const SceneFrame& scene, bool targeted) const {
    return !scene.views.empty() && !(warmed_ & (1u << Kind(scene, targeted)));
}

void GlWarmUp::Run(GlRenderBackend& backend, const SceneFrame& scene, bool targeted) {
    warmed_ |= 1u << Kind(scene, targeted);  // first: the draws below come back through DrawScene
    // The scene's first camera, its light and its static city; in front of the camera and
    // behind it (whichever way it faces, one is seen, whatever the size), one of every shape,
    // a blob shadow and a glow.
    SceneFrame& s = scene_;
    s.lighting = scene.lighting;
    s.views.assign(1, scene.views.front());
    s.views[0].smallObjectCullPixels = 0;
    s.statics = scene.statics;
    s.hasShadowFocus = scene.hasShadowFocus;
    s.shadowFocus = scene.shadowFocus;
    s.sprites.Clear();
    for (auto& list : s.instances) list.clear();
    const RenderView& v = s.views[0];
    Vec3 ahead{v.view.At(2, 0), v.view.At(2, 1), v.view.At(2, 2)};
    for (float side : {4.f, -4.f}) {
        const Vec3 at = v.position + ahead * side;
        for (auto& list : s.instances) {
            MeshInstance& inst = list.emplace_back();
            const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1};
            for (int i = 0; i < 16; ++i) inst.model[i] = m[i];
            for (float& c : inst.color) c = 1;
        }
        s.sprites.shadows.push_back({{at.x, at.y, at.z}, 1, {0, 0, 0, 0.5f}, 1});
        s.sprites.glows.push_back({{at.x, at.y, at.z}, 1, {1, 1, 1, 0.5f}, 0});
    }
    backend.DrawScene(s);
    // The sprite pass again in its other forms, shadows alone and glows alone, and both after
    // those: where the glows start in the sprite buffer and what the last frame left bound
    // give the driver's vertex fetch another layout, built anew the first time it is seen.
    // (The static city stays in: a frame without it would let its buffers go.)
    const auto shadows = s.sprites.shadows, glows = s.sprites.glows;
    s.sprites.glows.clear();
    backend.DrawScene(s);
    s.sprites.glows = glows;
    s.sprites.shadows.clear();
    backend.DrawScene(s);
    s.sprites.shadows = shadows;
    backend.DrawScene(s);
    // The interface's four ways to fill: a label (white when no font is given), a picture,
    // plain see-through, plain and opaque.
    UiFrame& ui = ui_;
    ui.Clear();
    ui.font = nullptr;
    const Rect r{0, 0, 8, 8};
    ui.AddQuad(kFontTexture, r, {1, 1, 1, 0.5f});
    ui.AddQuad(kWhiteTexture, r, {1, 1, 1, 0.5f});
    ui.AddQuad("", r, {1, 1, 1, 0.5f});
    ui.batches.push_back(UiBatch{"", ui.vertices.size(), 0, true});
    ui.AddQuad("", r, {1, 1, 1, 1});
    backend.DrawUi(ui);
}

}  // namespace engine
