/*
 * Turns anchors, pivot, size and scale into rects in canvas units. A layout is worked out from the
 * root down: each element takes its parent's RectLayout and returns its own, so queries need no
 * cached state. The transform is kept in step separately, and there order matters:
 * TakeTransformMove must run before LayoutIn, so outside moves are part of the new rect, and
 * PlaceTransform after it.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace engine {

SKY_COMPONENT(RectTransform) {
    b.Field("anchorMin", &RectTransform::anchorMin);
    b.Field("anchorMax", &RectTransform::anchorMax);
    b.Field("pivot", &RectTransform::pivot);
    b.Field("anchoredPosition", &RectTransform::anchoredPosition);
    b.Field("sizeDelta", &RectTransform::sizeDelta);
    b.Op("StretchToParent", &RectTransform::StretchToParent);
}

Rect RectLayout::CanvasRect() const {
    Vec2 a = ToCanvas({local.x, local.y});
    Vec2 c = ToCanvas({local.x + local.width, local.y + local.height});
    // A negative scale mirrors the element; the rect itself stays well formed.
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
}

// With a parent 200 wide, anchors at 0 and 1, pivot 0.5 and sizeDelta.x -20, the width is 180, the
// pivot lands at 100 and the rect starts at 10.
RectLayout RectTransform::LayoutIn(const RectLayout& parent) const {
    const Rect& p = parent.local;
    float minX = p.x + anchorMin.x * p.width, maxX = p.x + anchorMax.x * p.width;
    float minY = p.y + anchorMin.y * p.height, maxY = p.y + anchorMax.y * p.height;
    float w = maxX - minX + sizeDelta.x, h = maxY - minY + sizeDelta.y;
    Vec2 pv{minX + (maxX - minX) * pivot.x + anchoredPosition.x, minY + (maxY - minY) * pivot.y + anchoredPosition.y};
    Vec3 s3 = transform().localScale();
    Vec2 s{s3.x, s3.y};
    RectLayout out;
    out.local = {pv.x - pivot.x * w, pv.y - pivot.y * h, w, h};
    // Children see this rect unscaled; the map scales about the pivot, then applies the parent's.
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // Keeps the pivot fixed under scaling: a pivot at 100 with scale 2 gives offset -100, and -100
    // + 2 * 100 is 100 again.
    out.offset = parent.ToCanvas({pv.x - s.x * pv.x, pv.y - s.y * pv.y});
    return out;
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::TakeTransformMove() {
    const Vec3& local = transform().localPosition();
    // A difference counts as a move only against a baseline taken under the same parent, since a
    // new parent changes what the local position is measured from.
    if (synced_ && syncedParent_ == gameObject().Parent() && local != syncedLocal_) {
        Vec3 d = local - syncedLocal_;
        anchoredPosition = anchoredPosition + Vec2{d.x, d.y};
    }
}

void RectTransform::PlaceTransform(const Rect& r) {
    transform().SetPosition({r.x + r.width / 2, r.y + r.height / 2, 0});
    // Read back after the placement, so the next TakeTransformMove does not mistake this placement
    // for an outside move.
    syncedLocal_ = transform().localPosition();
    syncedParent_ = gameObject().Parent();
    synced_ = true;
}

Rect RectTransform::WorldRect() const { return WorldRectOf(gameObject()); }

Vec2 RectTransform::WorldCenter() const {
    Rect r = WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

RectLayout CanvasLayout(const Canvas& c) { return RectLayout{c.CanvasRect(), {0, 0}, {1, 1}}; }

namespace {

// Returns the layout and whether a canvas sits at or above the object.
RectLayout Layout(const GameObject& o, bool& underCanvas) {
    // The recursion reaches the root first, so the outermost canvas wins and a nested one is laid
    // out like a plain element.
    bool above = false;
    RectLayout parent;
    if (o.Parent()) {
        parent = Layout(*o.Parent(), above);
    } else {
        // A root without a canvas stands in the window measured in canvas units: 1000 pixels at
        // scale 2 give 500.
        Vec2 screen = Input::ScreenSize();
        float s = Canvas::ScaleFor(kReferenceResolution, screen);
        parent.local = {0, 0, std::max(screen.x, 0.f) / s, std::max(screen.y, 0.f) / s};
    }
    underCanvas = above;
    if (!above) {
        if (const Canvas* c = o.GetComponent<Canvas>()) {
            underCanvas = true;
            return CanvasLayout(*c);
        }
    }
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) return rt->LayoutIn(parent);
    return parent;
}

}  // namespace

RectLayout LayoutOf(const GameObject& object) {
    bool under = false;
    return Layout(object, under);
}

Rect WorldRectOf(const GameObject& object) { return LayoutOf(object).CanvasRect(); }

}  // namespace engine
