/*
 * Maps between window pixels and canvas units, and keeps the list of enabled canvases with a
 * version number. The static functions do the arithmetic and the members feed them the current
 * window size. Enabling and disabling must go through OnEnable and OnDisable, which keep each
 * slot_ equal to the canvas's index in the list.
 */
#include "engine/ui/canvas.h"

#include "engine/core/reflection.h"
#include "engine/input/input.h"

namespace engine {
namespace {
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
unsigned long long gEnabledVersion = 0;
}  // namespace

SKY_COMPONENT(Canvas) {
    b.Field("referenceResolution", &Canvas::referenceResolution);
    b.Field("sortingOrder", &Canvas::sortingOrder);
    b.Enum("renderMode", &Canvas::renderMode, {"ScreenSpaceOverlay"});
}

float Canvas::ScaleFor(Vec2 reference, Vec2 screen) {
    if (reference.x <= 0 || reference.y <= 0) return 1;
    // With a 1920x1080 reference, a 960x1080 window gives min(0.5, 1) = 0.5. The result is above
    // 0, so callers can divide by it.
    float s = std::min(screen.x / reference.x, screen.y / reference.y);
    // A minimised window reports no size: keep the last sane mapping rather than divide by 0.
    return s > 1e-6f ? s : 1.f;
}

Vec2 Canvas::ScreenToCanvas(Vec2 p, float scale, Vec2 screen) {
    return {p.x / scale, (screen.y - p.y) / scale};
}

Vec2 Canvas::CanvasToScreen(Vec2 c, float scale, Vec2 screen) {
    return {c.x * scale, screen.y - c.y * scale};
}

float Canvas::Scale() const { return ScaleFor(referenceResolution, Input::ScreenSize()); }

Rect Canvas::CanvasRect() const {
    Vec2 screen = Input::ScreenSize();
    float s = Scale();
    return {0, 0, std::max(screen.x, 0.f) / s, std::max(screen.y, 0.f) / s};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const { return ScreenToCanvas(p, Scale(), Input::ScreenSize()); }

Vec2 Canvas::CanvasToScreen(Vec2 c) const { return CanvasToScreen(c, Scale(), Input::ScreenSize()); }

Canvas* Canvas::Of(const GameObject& object) {
    Canvas* found = nullptr;
    // The walk goes on to the root, so the last canvas found is the outermost.
    for (const GameObject* o = &object; o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine

namespace engine {

const std::vector<Canvas*>& Canvas::AllEnabled() { return Enabled(); }
unsigned long long Canvas::EnabledVersion() { return gEnabledVersion; }

void Canvas::OnEnable() {
    slot_ = Enabled().size();
    Enabled().push_back(this);
    ++gEnabledVersion;
}

void Canvas::OnDisable() {
    auto& v = Enabled();
    if (slot_ < v.size() && v[slot_] == this) {
        // The last canvas fills the gap and learns its new slot, which makes removal quick but
        // changes the order.
        v[slot_] = v.back();
        v[slot_]->slot_ = slot_;
        v.pop_back();
    }
    ++gEnabledVersion;
}

}  // namespace engine
