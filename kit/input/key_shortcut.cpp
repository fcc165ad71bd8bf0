#include "kit/input/key_shortcut.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kit/input/player_settings.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_system.h"

namespace kit {
namespace {

// Keys already answered this frame: a short list kept between frames (key names fit in a
// string's own storage), so answering a key allocates nothing.
struct AnsweredKeys {
    std::vector<std::string> keys;
    AnsweredKeys() { keys.reserve(8); }
    bool count(const std::string& k) const { return std::find(keys.begin(), keys.end(), k) != keys.end(); }
    void insert(const std::string& k) {
        if (!count(k)) keys.push_back(k);
    }
    void clear() { keys.clear(); }
};

AnsweredKeys& Answered() {
    static AnsweredKeys keys;
    static long long frame = -1;
    if (frame != engine::Time::frameCount) {
        keys.clear();
        frame = engine::Time::frameCount;
    }
    return keys;
}

engine::PointerData KeyPointer() { return engine::PointerData{}; }

// The key the player presses now for a control read by `key`: its action's bound key.
std::string HintFor(const std::string& key) {
    std::string bound = key;
    for (const ActionBinding& a : ActionBindings())
        if (key == a.key) bound = BoundKey(a.id);
    if (bound == "escape") return "ESC";
    if (bound == "return") return "ENTER";
    if (bound == "left shift") return "SHIFT";
    if (bound == "space") return "SPACE";
    return KeyCaption(bound);
}

// The label sized to its caption: the key as bound when the control first shows.
void ShowCaption(engine::GameObject& hint, const std::string& key) {
    std::string caption = HintFor(key);
    if (auto* rt = hint.GetComponent<engine::RectTransform>())
        rt->sizeDelta = {std::max(44.f, 18.f * float(caption.size()) + 16), 40};
    if (engine::GameObject* label = hint.FindChild("Label"))
        if (auto* text = label->GetComponent<engine::Text>(); text && text->text != caption) text->text = caption;
}

}  // namespace

// The hint is built with the scene, shown or not, so that a control appearing mid-game (a
// dialog, the flight buttons) costs that frame nothing.
void KeyShortcut::OnLoaded() { BuildHint(); }

void KeyShortcut::Start() {
    if (engine::GameObject* hint = BuildHint()) ShowCaption(*hint, key);
}

engine::GameObject* KeyShortcut::BuildHint() {
    if (!showHint || key.empty() || !GetComponent<engine::RectTransform>()) return nullptr;
    if (engine::GameObject* built = gameObject().FindChild("KeyHint")) return built;
    engine::World& w = world();
    engine::GameObject* hint = w.CreateObject("KeyHint", &gameObject());
    auto* rt = hint->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->pivot = {1, 1};
    rt->anchoredPosition = {-6, -6};
    auto* back = hint->AddComponent<engine::Image>();
    back->color = {0.04f, 0.07f, 0.13f, 0.75f};
    back->raycastTarget = false;
    engine::GameObject* label = w.CreateObject("Label", hint);
    label->AddComponent<engine::RectTransform>()->StretchToParent();
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 28;
    text->alignment = engine::TextAlignment::MiddleCenter;
    text->wrap = false;
    ShowCaption(*hint, key);
    return hint;
}

void KeyShortcut::Update() {
    if (key.empty() || hintOnly) return;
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
SKY_COMPONENT(KeyShortcut) {
    b.Field("key", &KeyShortcut::key);
    b.Field("showHint", &KeyShortcut::showHint);
    b.Field("hintOnly", &KeyShortcut::hintOnly);
}

}  // namespace kit
