#include "kit/input/key_shortcut.h"

#include <set>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_system.h"

namespace kit {
namespace {

// Keys already answered this frame.
std::set<std::string>& Answered() {
    static std::set<std::string> keys;
    static long long frame = -1;
    if (frame != engine::Time::frameCount) {
        keys.clear();
        frame = engine::Time::frameCount;
    }
    return keys;
}

engine::PointerData KeyPointer() { return engine::PointerData{}; }

}  // namespace

void KeyShortcut::Update() {
    if (key.empty()) return;
    auto* events = GetComponent<engine::PointerEvents>();
    if (holding_ && engine::Input::GetKeyUp(key)) {
        holding_ = false;
        if (events) events->OnPointerUp(KeyPointer());
        return;
    }
    if (!engine::Input::GetKeyDown(key) || Answered().count(key)) return;
    auto* ui = world().GetSystem<engine::UiSystem>();
    if (ui && ui->IsCovered(&gameObject())) return;
    if (auto* button = GetComponent<engine::Button>()) {
        if (!button->Interactable()) return;
        Answered().insert(key);
        button->Click();
    } else if (events) {
        Answered().insert(key);
        holding_ = true;
        events->OnPointerDown(KeyPointer());
    }
}

void KeyShortcut::OnDisable() {
    if (!holding_) return;
    holding_ = false;
    if (auto* events = GetComponent<engine::PointerEvents>()) events->OnPointerUp(KeyPointer());
}

using engine::TypeBuilder;
SKY_COMPONENT(KeyShortcut) { b.Field("key", &KeyShortcut::key); }

}  // namespace kit
