/*
 * Maps a value to a handle span on the track and pointer drags back to a value. OnPointerDown
 * records where the handle is held, and each OnPointerDrag uses that to reach SetValue, which
 * moves the handle before it notifies.
 */
#include "engine/ui/scrollbar.h"

namespace engine {

SKY_COMPONENT(Scrollbar) {
    b.Field("value", &Scrollbar::value);
    b.Field("size", &Scrollbar::size);
    b.Enum("direction", &Scrollbar::direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
    b.Field("handleRect", &Scrollbar::handleRect);
    b.Field("interactable", &Scrollbar::interactable);
    b.Field("onValueChanged", &Scrollbar::onValueChanged);
    b.Op("SetValue", &Scrollbar::SetValue);
}

void Scrollbar::SetValueWithoutNotify(float v) {
    value = Clamp01(v);
    UpdateHandle();
}

void Scrollbar::SetValue(float v) {
    float old = value;
    SetValueWithoutNotify(v);
    if (value != old) NotifyValue(onValueChanged, listeners_, value);
}

void Scrollbar::UpdateHandle() {
    RectTransform* h = handleRect.Get();
    if (!h) return;
    float s = Clamp01(size);
    // The handle's start travels only over the track it leaves free: size 0.2 and value 0.5 span
    // 0.4 to 0.6.
    float start = Clamp01(value) * (1 - s);
    SpanAlongTrack(*h, direction, start, start + s);
}

Rect Scrollbar::Track() const {
    if (RectTransform* h = handleRect.Get(); h && h->gameObject().Parent()) return WorldRectOf(*h->gameObject().Parent());
    return WorldRectOf(gameObject());
}

void Scrollbar::OnPointerDown(const PointerData& p) {
    dragging_ = true;
    float s = Clamp01(size);
    float t = AlongTrack(Track(), p.canvasPosition, direction);
    float start = Clamp01(value) * (1 - s);
    // Held on the handle: keep that spot under the finger. On the track: centre the handle there.
    grab_ = (t >= start && t <= start + s) ? t - start : s / 2;
}

void Scrollbar::OnPointerDrag(const PointerData& p) {
    if (!dragging_) return;
    float s = Clamp01(size);
    if (s >= 1) return;  // the handle fills the track: nothing to scroll
    float t = AlongTrack(Track(), p.canvasPosition, direction);
    // Inverts UpdateHandle: with size 0.2, a handle grabbed 0.05 in and dragged to 0.65 gives 0.6
    // / 0.8 = 0.75.
    SetValue((t - grab_) / (1 - s));
}

}  // namespace engine
