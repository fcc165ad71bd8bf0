#include "engine/ui/pointer_events.h"

namespace engine {

SKY_COMPONENT(PointerEvents) {
    b.Field("onPointerDown", &PointerEvents::onPointerDown);
    b.Field("onPointerUp", &PointerEvents::onPointerUp);
}

namespace {
// Copies, as a call may rewire the events; into storage kept between presses (a press
// allocates nothing), fresh ones for a press from inside a press.
struct Fired {
    std::vector<Binding> bindings;
    std::vector<std::function<void()>> listeners;
    bool busy = false;
};

void Fire(const std::vector<Binding>& bindings, const std::vector<std::function<void()>>& listeners) {
    static Fired kept;
    if (kept.busy) {
        Fired fresh{bindings, listeners};
        for (const Binding& b : fresh.bindings) b.Invoke();
        for (auto& l : fresh.listeners) l();
        return;
    }
    kept.busy = true;
    kept.bindings = bindings;
    kept.listeners = listeners;
    for (const Binding& b : kept.bindings) b.Invoke();
    for (auto& l : kept.listeners) l();
    kept.busy = false;  // the copies stay: the next press copies over them in place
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
