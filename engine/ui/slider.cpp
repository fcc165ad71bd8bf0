/*
 * Keeps a value within a range and shows it as a fill and a handle. Drags become a fraction of the
 * track, then pass through SetNormalizedValue and SetValue, so they are constrained, drawn and
 * notified like values set from code.
 */
#include "engine/ui/slider.h"

#include <cmath>

namespace engine {

SKY_COMPONENT(Slider) {
    b.Field("minValue", &Slider::minValue);
    b.Field("maxValue", &Slider::maxValue);
    b.Field("value", &Slider::value);
    b.Field("wholeNumbers", &Slider::wholeNumbers);
    b.Enum("direction", &Slider::direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
    b.Field("fillRect", &Slider::fillRect);
    b.Field("handleRect", &Slider::handleRect);
    b.Field("interactable", &Slider::interactable);
    b.Field("onValueChanged", &Slider::onValueChanged);
    b.Op("SetValue", &Slider::SetValue);
    b.Op("SetNormalizedValue", &Slider::SetNormalizedValue);
}

float Slider::Constrain(float v) const {
    // Sorting the ends lets minValue exceed maxValue, which std::clamp would not accept.
    // NormalizedValue then still runs from minValue: 3 in a range of 10 to 0 gives 0.7.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const {
    float span = maxValue - minValue;
    return span != 0 ? Clamp01((Constrain(value) - minValue) / span) : 0;
}

void Slider::SetValueWithoutNotify(float v) {
    value = Constrain(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float old = value;
    SetValueWithoutNotify(v);
    // Compares constrained results, so with wholeNumbers a drag from 3.1 to 3.4 stays at 3 and
    // notifies nobody.
    if (value != old) NotifyValue(onValueChanged, listeners_, value);
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (RectTransform* f = fillRect.Get()) SpanAlongTrack(*f, direction, 0, t);
    if (RectTransform* h = handleRect.Get()) SpanAlongTrack(*h, direction, t, t);
}

Rect Slider::Track() const {
    for (RectTransform* r : {handleRect.Get(), fillRect.Get()})
        if (r && r->gameObject().Parent()) return WorldRectOf(*r->gameObject().Parent());
    return WorldRectOf(gameObject());
}

void Slider::OnPointerDrag(const PointerData& p) {
    SetNormalizedValue(AlongTrack(Track(), p.canvasPosition, direction));
}

}  // namespace engine
