#pragma once
// Where a UI element sits inside its parent's rect. Anchors are fractions of the parent rect;
// with both anchors equal the element keeps sizeDelta as its size, with them apart it stretches
// and sizeDelta is added to the stretched size. anchoredPosition moves the pivot away from its
// anchor point. The transform's localScale (x, y) scales the element and its children about
// the pivot; rotation is not part of the layout.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

// An element's rect in its parent's unscaled space plus the affine map to canvas units.
struct RectLayout {
    Rect local;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    Vec2 ToCanvas(Vec2 local) const { return {offset.x + scale.x * local.x, offset.y + scale.y * local.y}; }
    Rect CanvasRect() const;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // In canvas units, origin bottom-left, y up; computed fresh from the hierarchy.
    Rect WorldRect() const;
    Vec2 WorldCenter() const;
    // Anchors at the parent's corners, no padding: fill the parent exactly.
    void StretchToParent();

    // The layout of this element given its parent's.
    RectLayout LayoutIn(const RectLayout& parent) const;

    // Kept in step by the UI system each frame: the transform position is the rect centre (z 0).
    // A move made to the transform by someone else since the last placement (a tween, an
    // animation, physics) moves anchoredPosition by the same amount.
    void TakeTransformMove();
    void PlaceTransform(const Rect& worldRect);

private:
    Vec3 syncedLocal_;
    const GameObject* syncedParent_ = nullptr;
    bool synced_ = false;
};

// A canvas covers the window; its map is the identity.
RectLayout CanvasLayout(const Canvas& canvas);
// The layout of any object: the canvas rect for a canvas, a RectTransform's rect inside its
// parent's, or the parent's rect for an object without a RectTransform.
RectLayout LayoutOf(const GameObject& object);
// The same rect in canvas units.
Rect WorldRectOf(const GameObject& object);

}  // namespace engine
