#pragma once
// A bar with a handle that slides along it: value 0..1 puts the handle at the start..end of
// the track (the handle's parent rect). Dragging the handle moves it with the finger; a press on
// the bare track jumps the handle there and keeps dragging.
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/value_bar.h"

namespace engine {

class Scrollbar : public PointerReceiver {
public:
    float value = 0;   // 0..1
    float size = 0.2f; // handle length as a fraction of the track
    BarDirection direction = BarDirection::LeftToRight;
    Handle<RectTransform> handleRect;
    bool interactable = true;
    std::vector<Binding> onValueChanged;

    // Clamped to 0..1; bindings and listeners hear only real changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void AddListener(std::function<void(float)> l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    bool IsDragging() const { return dragging_; }
    // Places the handle for the current value (the UI system does this every frame).
    void UpdateHandle();

    bool Interactable() const override { return interactable; }
    void OnPointerDown(const PointerData& p) override;
    void OnPointerDrag(const PointerData& p) override;
    void OnPointerUp(const PointerData&) override { dragging_ = false; }
    void OnDisable() override { dragging_ = false; }

private:
    Rect Track() const;
    std::vector<std::function<void(float)>> listeners_;
    float grab_ = 0;  // where along the handle the finger holds it
    bool dragging_ = false;
};

}  // namespace engine
