#include "game/cameras/animation_views.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_view.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"

namespace game {
namespace {

// Past this distance the fog has taken everything (under 1/512 left: below what 8 bits show).
float FoggedBeyond(const engine::RenderSettings& s) {
    constexpr float kNone = 1e30f, kLn512 = 6.2383246f;
    if (!s.fog) return kNone;
    switch (s.fogMode) {
        case engine::FogMode::Linear: return s.fogEndDistance > 0 ? s.fogEndDistance : kNone;
        case engine::FogMode::Exponential: return s.fogDensity > 0 ? kLn512 / s.fogDensity : kNone;
        case engine::FogMode::ExponentialSquared: return s.fogDensity > 0 ? std::sqrt(kLn512) / s.fogDensity : kNone;
    }
    return kNone;
}

}  // namespace

void AnimationViews::OnFrameStart() {
    if (!world()) return;
    engine::Camera::AllEnabled(cameras_);
    const float fogged = FoggedBeyond(engine::RenderSettings::Current());
    engine::AnimView views[engine::kMaxAnimViews];
    size_t n = 0;
    for (engine::Camera* c : cameras_) {
        if (&c->world() != world()) continue;
        if (n == engine::kMaxAnimViews) {
            n = 0;  // more cameras than views: cull nothing rather than something seen
            break;
        }
        engine::AnimView& v = views[n++];
        const engine::Transform& t = c->transform();
        v.eye = t.position();
        v.forward = t.forward().Normalized();
        v.farDistance = std::min(c->farClipPlane, fogged);
        if (c->orthographic) {
            v.halfAngle = 180;  // the map looks down on a box: everything near enough counts
            continue;
        }
        // The widest corner of the frustum, from the vertical field of view and the aspect.
        float tanHalf = std::tan(c->fieldOfView * 0.5f * engine::kDeg2Rad);
        float aspect = c->Aspect();
        float corner = std::atan(tanHalf * std::sqrt(1 + aspect * aspect)) * engine::kRad2Deg;
        v.halfAngle = std::min(180.f, corner + kMargin);
    }
    engine::SetAnimViews(*world(), views, n);
}

}  // namespace game
