/*
 * Turns a press on a UI element into two virtual axes and a knob position. Press and drag go
 * through Follow, release and disabling through Release; both set the value, place the knob and
 * then call Write, which publishes the axes and reports edge changes. The held flag must be
 * updated before Write, because the edge counts only while held.
 */
#include "kit/input/joystick.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace kit {

using engine::Vec2;

void Joystick::Awake() {
    if (engine::GameObject* k = knob.Get())
        if (auto* rt = k->GetComponent<engine::RectTransform>()) {
            knobRest_ = rt->anchoredPosition;
            restKnown_ = true;
        }
}

void Joystick::OnPointerDown(const engine::PointerData& p) {
    held_ = true;
    Follow(p.canvasPosition);
}

void Joystick::OnPointerDrag(const engine::PointerData& p) {
    if (held_) Follow(p.canvasPosition);
}

void Joystick::OnPointerUp(const engine::PointerData&) { Release(); }

void Joystick::OnDisable() { Release(); }

void Joystick::Follow(Vec2 canvasPoint) {
    // Work in the element's own units, so a scaled stick (or canvas) keeps its feel.
    engine::RectLayout layout = engine::LayoutOf(gameObject());
    engine::Rect area = layout.local;
    Vec2 centre{area.x + area.width / 2, area.y + area.height / 2};
    Vec2 local{(canvasPoint.x - layout.offset.x) / (layout.scale.x != 0 ? layout.scale.x : 1),
               (canvasPoint.y - layout.offset.y) / (layout.scale.y != 0 ? layout.scale.y : 1)};
    float r = radius > 0 ? radius : std::min(area.width, area.height) / 2;
    Vec2 offset = local - centre;
    float len = offset.Length();
    // At the exact centre there is no direction, and dividing by the length would fail.
    if (r <= 0 || len <= 0) {
        value_ = {};
        PlaceKnob({});
        Write();
        return;
    }
    if (len > r) offset = offset * (r / len);
    float reach = std::min(len / r, 1.f);
    // Past the dead zone the value starts again from 0, so it still reaches 1 at the edge.
    float dz = std::clamp(deadZone, 0.f, 0.99f);
    float strength = reach <= dz ? 0 : (reach - dz) / (1 - dz);
    // The offset is already cut to the radius, so its length is the smaller of the two. With
    // radius 50, dead zone 0.05 and a push of 25, strength is 0.45 / 0.95, about 0.47.
    value_ = offset * (strength / (len > r ? r : len));
    PlaceKnob(offset);
    Write();
}

void Joystick::Release() {
    // Disabling after a normal release does nothing, so the axes are not written twice.
    if (!held_) return;
    held_ = false;
    value_ = {};
    PlaceKnob({});
    Write();
}

void Joystick::Write() {
    engine::Input::SetVirtualAxis(horizontalAxis, value_.x);
    engine::Input::SetVirtualAxis(verticalAxis, value_.y);
    // A hair under the threshold still counts, so a full push reads as the edge.
    const bool edge = held_ && edgeAt > 0 && value_.Length() >= edgeAt - 1e-4f;
    if (edge == atEdge_) return;
    // Stored before the bindings run, so they see the new state through AtEdge.
    atEdge_ = edge;
    for (const engine::Binding& b : edge ? onEdge : onOffEdge) b.Invoke();
}

void Joystick::PlaceKnob(Vec2 offset) {
    engine::GameObject* k = knob.Get();
    if (!k) return;
    auto* rt = k->GetComponent<engine::RectTransform>();
    if (!rt) return;
    // Covers a knob that was not there in Awake: its rest position is taken before the first move.
    if (!restKnown_) {
        knobRest_ = rt->anchoredPosition;
        restKnown_ = true;
    }
    rt->anchoredPosition = knobRest_ + offset;
}

SKY_COMPONENT(Joystick) {
    b.Field("horizontalAxis", &Joystick::horizontalAxis);
    b.Field("verticalAxis", &Joystick::verticalAxis);
    b.Field("knob", &Joystick::knob);
    b.Field("radius", &Joystick::radius);
    b.Field("deadZone", &Joystick::deadZone);
    b.Field("edgeAt", &Joystick::edgeAt);
    b.Field("onEdge", &Joystick::onEdge);
    b.Field("onOffEdge", &Joystick::onOffEdge);
}

}  // namespace kit
