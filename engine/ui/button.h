#pragma once
// A press-and-release control. A click needs the pointer to go down and up over the same
// button; sliding off before release cancels it. The renderer multiplies the target graphic's
// colour by CurrentTint().
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_receiver.h"

namespace engine {

class Button : public PointerReceiver {
public:
    bool interactable = true;
    std::vector<Binding> onClick;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Handle<Graphic> targetGraphic;  // empty: the Image (or first graphic) on this object

    Color CurrentTint() const;
    // Held down by a press that began here, with the pointer still over the button.
    bool IsPressed() const { return pressed_ && over_; }
    void SetInteractable(bool on) { interactable = on; }
    Graphic* TargetGraphic() const;

    // Calls onClick and the listeners as a tap would (keyboard shortcuts, scripts).
    // Does nothing when the button is not interactable or not active.
    void Click();
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    bool Interactable() const override { return interactable; }
    void OnPointerDown(const PointerData& p) override;
    void OnPointerDrag(const PointerData& p) override { over_ = p.over; }
    void OnPointerUp(const PointerData&) override { pressed_ = over_ = false; }
    void OnPointerClick(const PointerData&) override { Click(); }
    void OnDisable() override { pressed_ = over_ = false; }
    // The click's copies are made once with the scene, so that even the first click of a
    // button (a dialog's, mid-game) copies into room it already has.
    void OnLoaded() override {
        clickBindings_ = onClick;
        clickListeners_ = listeners_;
    }

private:
    std::vector<std::function<void()>> listeners_;
    std::vector<Binding> clickBindings_;  // the copies a click runs
    std::vector<std::function<void()>> clickListeners_;
    bool clicking_ = false;
    bool pressed_ = false, over_ = false;
};

}  // namespace engine
