#pragma once
// The root of a UI: lays its children out on a reference resolution scaled to the window.
// Canvas units: origin bottom-left, y up. One side of the canvas always equals the reference,
// the other grows with the window's aspect, so nothing is stretched or cut off.
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace engine {

constexpr Vec2 kReferenceResolution{1920, 1080};

enum class RenderMode : int { ScreenSpaceOverlay };

class Canvas : public Component {
public:
    Vec2 referenceResolution = kReferenceResolution;
    int sortingOrder = 0;  // higher draws on top (and is hit first)
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

    // Window pixels per canvas unit: min(screenW / refW, screenH / refH).
    float Scale() const;
    // The whole window in canvas units: (0, 0, screenW / scale, screenH / scale).
    Rect CanvasRect() const;
    // Window pixels (origin top-left, y down) <-> canvas units (origin bottom-left, y up).
    Vec2 ScreenToCanvas(Vec2 pixelsTopLeft) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;

    // The same mapping for any reference and window size (objects outside every canvas use
    // the default reference).
    static float ScaleFor(Vec2 reference, Vec2 screen);
    static Vec2 ScreenToCanvas(Vec2 pixelsTopLeft, float scale, Vec2 screen);
    static Vec2 CanvasToScreen(Vec2 canvasPoint, float scale, Vec2 screen);

    // The outermost canvas at or above the object (the one that lays it out), or nullptr.
    static Canvas* Of(const GameObject& object);

    void OnEnable() override;
    void OnDisable() override;
    // Every canvas enabled on an active object (any world), in no set order, and a count
    // that moves whenever that set changes: the UI finds its canvases without a scene walk.
    static const std::vector<Canvas*>& AllEnabled();
    static unsigned long long EnabledVersion();

private:
    size_t slot_ = 0;
};

}  // namespace engine
