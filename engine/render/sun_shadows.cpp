#include "engine/render/sun_shadows.h"

#include <cmath>

#include "engine/render/render_frame.h"
#include "engine/render/render_scale.h"

namespace engine {
namespace {
bool gWanted = kSunShadowsByDefault;
}

bool SunShadowsWanted() { return gWanted; }
void SetSunShadows(bool on) { gWanted = on; }
bool SunShadowsOn() { return gWanted && RenderScale() > kMinRenderScale + 1e-3f; }

RenderView SunShadowView(const SceneLighting& lighting, Vec3 focus) {
    constexpr float kBack = 120;  // the eye this far up-sun of the focus: tall towers still cast
    Vec3 dir = lighting.sunDirection.SqrLength() > 1e-8f ? lighting.sunDirection.Normalized() : Vec3{0, -1, 0};
    // Straight down has no up to speak of: any other does.
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Quat rotation = Quat::LookRotation(dir, up);
    // The focus in the light's frame, snapped to the map's texels.
    const float texel = 2 * kSunShadowRadius / float(kSunShadowMapSize);
    Vec3 local = rotation.Inverse() * focus;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    Vec3 eye = rotation * Vec3{local.x, local.y, local.z - kBack};
    RenderView v;
    v.pixelRect = {0, 0, float(kSunShadowMapSize), float(kSunShadowMapSize)};
    v.view = Mat4::View(eye, rotation);
    v.projection = Mat4::Orthographic(kSunShadowRadius, 1, 1, kBack + kSunShadowRadius * 2);
    v.position = eye;
    v.smallObjectCullPixels = 2;  // a speck in the map casts nothing worth seeing
    return v;
}

}  // namespace engine
