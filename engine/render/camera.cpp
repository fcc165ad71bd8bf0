/*
 * Tracks enabled cameras and converts points between world, viewport and screen space. One list
 * serves all worlds, so main and AllEnabled filter it by the current world on each call. The
 * conversions chain through viewport space: screen functions map through PixelRect, world
 * functions through the transform and the half extents of the view. Nothing is cached, so a
 * changed field or window size shows in the next call.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// Grows with each camera built and is never reused, so serials give creation order whatever order
// cameras are enabled in.
long long nextSerial = 0;

// Enabled cameras of every world; the accessors keep the current world's only.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

bool InCurrentWorld(const Camera* c) { return &c->world() == World::Current(); }

}  // namespace

SKY_COMPONENT(Camera) {
    b.Field("orthographic", &Camera::orthographic);
    b.Field("fieldOfView", &Camera::fieldOfView);
    b.Field("orthographicSize", &Camera::orthographicSize);
    b.Field("nearClipPlane", &Camera::nearClipPlane);
    b.Field("farClipPlane", &Camera::farClipPlane);
    b.Field("rect", &Camera::rect);
    b.Field("depth", &Camera::depth);
    b.Enum("clearFlags", &Camera::clearFlags, {"Skybox", "SolidColor", "DepthOnly", "Nothing"});
    b.Field("backgroundColor", &Camera::backgroundColor);
    b.Field("smallObjectCullPixels", &Camera::smallObjectCullPixels);
}

Camera::Camera() : serial_(nextSerial++) {}

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<Camera*> Camera::AllEnabled() {
    std::vector<Camera*> out;
    AllEnabled(out);
    return out;
}

void Camera::AllEnabled(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : Enabled())
        if (InCurrentWorld(c) && !c->IsDestroyed()) out.push_back(c);
    // std::sort isn't stable, so the serial decides between equal depths; without it their draw
    // order could change from call to call.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->serial_ < b->serial_;
    });
}

// One pass keeps two candidates, the earliest tagged camera and the earliest of all. Serials are
// compared because the list is in enabling order. The result is nullptr when the current world has
// no enabled camera.
Camera* Camera::main() {
    Camera *tagged = nullptr, *any = nullptr;
    auto earlier = [](Camera* a, Camera* b) { return !b || a->serial_ < b->serial_; };
    for (Camera* c : Enabled()) {
        if (!InCurrentWorld(c) || c->IsDestroyed()) continue;
        if (earlier(c, any)) any = c;
        if (c->gameObject().tag == "MainCamera" && earlier(c, tagged)) tagged = c;
    }
    return tagged ? tagged : any;
}

Vec2 Camera::ScreenSize() {
    Vec2 s = Input::ScreenSize();
    return {std::max(s.x, 1.f), std::max(s.y, 1.f)};
}

Rect Camera::PixelRect() const {
    Vec2 s = ScreenSize();
    // The rect is clipped to the screen, as a viewport can only cover the window.
    float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
    // Both edges are clamped, not the width: x = 0.5 with width = 1 gives edges 0.5 and 1, so half
    // the screen. A rect wholly outside ends up with zero size.
    float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f), y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
    return {x0 * s.x, y0 * s.y, std::max(x1 * s.x - x0 * s.x, 0.f), std::max(y1 * s.y - y0 * s.y, 0.f)};
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.f;
}

Mat4 Camera::ViewMatrix() const { return Mat4::View(transform().position(), transform().rotation()); }

Mat4 Camera::ProjectionMatrix() const {
    // The far plane is held at least 0.001 beyond the near one, as equal planes would make the
    // depth mapping divide by zero.
    float n = nearClipPlane, f = std::max(farClipPlane, nearClipPlane + 1e-3f);
    return orthographic ? Mat4::Orthographic(orthographicSize, Aspect(), n, f)
                        : Mat4::Perspective(fieldOfView, Aspect(), n, f);
}

// Moves the point into camera space, then scales it by the half extents of the view. With a 60
// degree field of view halfH is about 0.577, so a point 10 ahead and 5.77 up lands at y = 1, the
// top edge.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 p = transform().rotation().Inverse() * (world - transform().position());
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float halfW = halfH * Aspect();
    float x = p.x, y = p.y;
    if (!orthographic) {
        // A point on the camera plane has no projection; keep it far off-screen and finite.
        float z = std::fabs(p.z) > 1e-6f ? p.z : 1e-6f;
        x /= z;
        y /= z;
    }
    // The z returned is the signed distance, negative behind the camera. Callers must check it,
    // since in perspective such a point can still get x and y within 0..1, mirrored by the
    // division.
    return {0.5f + 0.5f * x / halfW, 0.5f + 0.5f * y / halfH, p.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    Rect r = PixelRect();
    // A rect with no width or height yields 0 on that axis instead of dividing by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.f, r.height > 0 ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

// The inverse of WorldToViewportPoint, so both must derive halfH and halfW alike. In perspective
// the offsets grow with v.z; at v.z = 0 every x and y gives the camera's position.
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float halfW = halfH * Aspect();
    float x = (v.x * 2 - 1) * halfW, y = (v.y * 2 - 1) * halfH;
    if (!orthographic) {
        x *= v.z;
        y *= v.z;
    }
    return transform().position() + transform().rotation() * Vec3{x, y, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vec3 v) const {
    // The incoming v.z is ignored. Orthographic rays all run along forward, while perspective rays
    // fan out from the camera's position through the near-plane point.
    Vec3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return {nearPoint, transform().forward().Normalized()};
    return {nearPoint, (nearPoint - transform().position()).Normalized()};
}

Ray Camera::ScreenPointToRay(Vec3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace engine
