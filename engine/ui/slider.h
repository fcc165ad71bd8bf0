#pragma once
// A value between minValue and maxValue picked by dragging along a track (the handle's parent
// rect, else the fill's parent, else the slider's own rect). The fill spans the start of the
// track to the value; the handle sits at the value.
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/value_bar.h"

namespace engine {

class Slider : public PointerReceiver {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    BarDirection direction = BarDirection::LeftToRight;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    bool interactable = true;
    std::vector<Binding> onValueChanged;

    // Clamped to the range (and rounded for wholeNumbers); bindings hear only real changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(Lerp(minValue, maxValue, Clamp01(t))); }
    void AddListener(std::function<void(float)> l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Places the fill and handle for the current value (the UI system does this every frame).
    void UpdateVisuals();

    bool Interactable() const override { return interactable; }
    void OnPointerDrag(const PointerData& p) override;

private:
    float Constrain(float v) const;
    Rect Track() const;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
