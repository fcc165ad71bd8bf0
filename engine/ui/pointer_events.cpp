#include "engine/ui/pointer_events.h"

namespace engine {

SKY_COMPONENT(PointerEvents) {
    b.Field("onPointerDown", &PointerEvents::onPointerDown);
    b.Field("onPointerUp", &PointerEvents::onPointerUp);
}

// A press from inside a press of this same control (rare) takes fresh copies instead.
void PointerEvents::Fire(const std::vector<Binding>& bindings, const std::vector<std::function<void()>>& listeners,
                         Copies& kept) {
    if (firing_) {
        Copies fresh{bindings, listeners};
        for (const Binding& b : fresh.bindings) b.Invoke();
        for (auto& l : fresh.listeners) l();
        return;
    }
    firing_ = true;
    kept.bindings = bindings;
    kept.listeners = listeners;
    for (const Binding& b : kept.bindings) b.Invoke();
    for (auto& l : kept.listeners) l();
    firing_ = false;  // the copies stay: the next press copies over them in place
}

void PointerEvents::OnLoaded() {
    downCopies_ = {onPointerDown, downListeners_};
    upCopies_ = {onPointerUp, upListeners_};
}

void PointerEvents::OnPointerDown(const PointerData&) {
    if (held_) return;
    held_ = true;
    Fire(onPointerDown, downListeners_, downCopies_);
}

void PointerEvents::Release() {
    if (!held_) return;
    held_ = false;
    Fire(onPointerUp, upListeners_, upCopies_);
}

}  // namespace engine
