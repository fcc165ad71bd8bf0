#include "engine/ui/pointer_events.h"

namespace engine {

SKY_COMPONENT(PointerEvents) {
    b.Field("onPointerDown", &PointerEvents::onPointerDown);
    b.Field("onPointerUp", &PointerEvents::onPointerUp);
}

namespace {
void Fire(std::vector<Binding> bindings, std::vector<std::function<void()>> listeners) {
    for (const Binding& b : bindings) b.Invoke();
    for (auto& l : listeners) l();
}
}  // namespace

void PointerEvents::OnPointerDown(const PointerData&) {
    if (held_) return;
    held_ = true;
    Fire(onPointerDown, downListeners_);
}

void PointerEvents::Release() {
    if (!held_) return;
    held_ = false;
    Fire(onPointerUp, upListeners_);
}

}  // namespace engine
