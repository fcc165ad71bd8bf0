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
    auto bindings = onClick;
    auto listeners = listeners_;
    for (const Binding& b : bindings) b.Invoke();
    for (auto& l : listeners) l();
}

}  // namespace engine
