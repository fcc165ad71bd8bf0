#include "engine/ui/button.h"

#include "engine/ui/image.h"

namespace engine {

SKY_COMPONENT(Button) {
    b.Field("interactable", &Button::interactable);
    b.Field("onClick", &Button::onClick);
    b.Field("normalColor", &Button::normalColor);
    b.Field("pressedColor", &Button::pressedColor);
    b.Field("disabledColor", &Button::disabledColor);
    b.Field("targetGraphic", &Button::targetGraphic);
    b.Op("Click", &Button::Click);
    b.Op("SetInteractable", &Button::SetInteractable);
}

Color Button::CurrentTint() const {
    if (!interactable) return disabledColor;
    return IsPressed() ? pressedColor : normalColor;
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    if (Image* i = GetComponent<Image>()) return i;
    return GetComponent<Graphic>();
}

void Button::OnPointerDown(const PointerData& p) {
    pressed_ = true;
    over_ = p.over;
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    // Copies: a call may rewire this button or destroy it at the end of the frame.
    // Into storage kept between clicks (a click allocates nothing); a click from inside a
    // click (rare) takes fresh copies instead.
    if (clicking_) {
        auto bindings = onClick;
        auto listeners = listeners_;
        for (const Binding& b : bindings) b.Invoke();
        for (auto& l : listeners) l();
        return;
    }
    clicking_ = true;
    clickBindings_ = onClick;
    clickListeners_ = listeners_;
    for (const Binding& b : clickBindings_) b.Invoke();
    for (auto& l : clickListeners_) l();
    clicking_ = false;  // the copies stay: the next click copies over them in place
}

}  // namespace engine
