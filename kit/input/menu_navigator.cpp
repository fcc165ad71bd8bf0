#include "kit/input/menu_navigator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/ui_system.h"
#include "kit/input/key_shortcut.h"
#include "kit/input/look_capture.h"
#include "kit/input/settings_panel.h"

namespace kit {
namespace {

using engine::GameObject;
using engine::Input;
using engine::Vec2;

constexpr float kStickRepeat = 0.3f;  // seconds between focus moves while the stick is held
constexpr float kBarStep = 0.05f;     // a focused bar moves this much a press
const engine::Color kFocusColour{1.0f, 0.84f, 0.1f, 1};

// Buttons and bars the player could use now, in the order the world holds them.
std::vector<GameObject*> Controls(const engine::World& world, ComponentsOf<engine::Button, engine::Scrollbar>& all) {
    std::vector<GameObject*> out;
    auto* ui = world.GetSystem<engine::UiSystem>();
    all.ForEach(world, [&](engine::Component* c) {
        if (!c->IsActiveAndEnabled()) return;
        bool usable = false;
        if (auto* b = engine::ComponentCast<engine::Button>(c)) usable = b->Interactable();
        else if (auto* s = engine::ComponentCast<engine::Scrollbar>(c)) usable = s->Interactable();
        if (!usable) return;
        GameObject* o = &c->gameObject();
        if (engine::WorldRectOf(*o).width <= 0) return;
        if (ui && ui->IsCovered(o)) return;
        bool seen = false;
        for (GameObject* x : out) seen = seen || x == o;
        if (!seen) out.push_back(o);
    });
    return out;
}

Vec2 Centre(const engine::World& world, const GameObject* o) {
    auto* ui = world.GetSystem<engine::UiSystem>();
    return ui ? ui->ScreenPointOf(o) : Vec2{0, 0};
}

const KeyShortcut* ShortcutFor(const std::vector<GameObject*>& controls, const char* key) {
    for (GameObject* o : controls)
        if (auto* k = o->GetComponent<KeyShortcut>(); k && k->IsActiveAndEnabled() && k->key == key) return k;
    return nullptr;
}

// Adverts can be reached, but the focus never starts on one (a press opens the store), only
// on an advert's Close.
bool InAdvert(const GameObject* o) {
    for (const GameObject* p = o; p; p = p->Parent())
        if (p->name == "[Ads]") return true;
    return false;
}

// Where the focus starts: the dialog's confirm button, else the largest button (the menu's
// Play).
GameObject* DefaultFocus(const std::vector<GameObject*>& controls) {
    for (GameObject* o : controls)
        if (InAdvert(o) && o->name == "Close") return o;
    if (const KeyShortcut* k = ShortcutFor(controls, "return")) return &const_cast<KeyShortcut*>(k)->gameObject();
    GameObject* best = nullptr;
    float area = -1;
    for (GameObject* o : controls) {
        engine::Rect r = engine::WorldRectOf(*o);
        if (!o->GetComponent<engine::Button>() || InAdvert(o)) continue;
        if (r.width * r.height > area) {
            area = r.width * r.height;
            best = o;
        }
    }
    return best;
}

// The button Escape means when the screen has no key of its own for it.
GameObject* BackButton(const std::vector<GameObject*>& controls) {
    for (const char* name : {"Back", "Close", "No", "Cancel", "Resume"})
        for (GameObject* o : controls)
            if (o->name == name && o->GetComponent<engine::Button>()) return o;
    return nullptr;
}

bool Pressed(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Input::GetPhysicalKeyDown(k)) return true;
    return false;
}

GameObject* Edge(engine::World& world, GameObject* parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pivot,
                 Vec2 size, Vec2 pos) {
    GameObject* e = world.CreateObject(name, parent);
    auto* rt = e->AddComponent<engine::RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    auto* img = e->AddComponent<engine::Image>();
    img->color = kFocusColour;
    img->raycastTarget = false;
    return e;
}

}  // namespace

std::vector<GameObject*> MenuNavigator::Controls() const { return kit::Controls(*world(), controls_); }

bool MenuNavigator::Usable(GameObject* o) const {
    if (!o || !o->ActiveInHierarchy()) return false;
    for (GameObject* c : Controls())
        if (c == o) return true;
    return false;
}

void MenuNavigator::Focus(GameObject* o) {
    if (frame_) world()->Destroy(frame_.Get());
    frame_.Reset(nullptr);
    focused_.Reset(o);
    if (!o || !shown_) return;
    // A frame just outside the control's edges, so it hides nothing of it.
    engine::World& w = *world();
    GameObject* f = w.CreateObject("FocusFrame", o);
    auto* rt = f->AddComponent<engine::RectTransform>();
    rt->StretchToParent();
    const float t = 8, gap = 6;
    Edge(w, f, "Top", {0, 1}, {1, 1}, {0.5f, 0}, {2 * (t + gap), t}, {0, gap});
    Edge(w, f, "Bottom", {0, 0}, {1, 0}, {0.5f, 1}, {2 * (t + gap), t}, {0, -gap});
    Edge(w, f, "Left", {0, 0}, {0, 1}, {1, 0.5f}, {t, 2 * gap}, {-gap, 0});
    Edge(w, f, "Right", {1, 0}, {1, 1}, {0, 0.5f}, {t, 2 * gap}, {gap, 0});
    frame_.Reset(f);
}

void MenuNavigator::Move(Vec2 dir) {
    auto controls = Controls();
    GameObject* from = focused_.Get();
    bool valid = false;
    for (GameObject* c : controls) valid = valid || c == from;
    if (!valid) {
        Focus(DefaultFocus(controls));
        return;
    }
    Vec2 p = Centre(*world(), from);
    GameObject* best = nullptr;
    float bestScore = 1e30f;
    for (GameObject* c : controls) {
        if (c == from) continue;
        Vec2 d = Centre(*world(), c) - p;
        float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        if (across > 2 * along) continue;  // mostly sideways: not in this direction
        // Straight ahead beats nearer but off to the side.
        float score = along + 2.5f * across;
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    if (best) Focus(best);
}

void MenuNavigator::Step(int by) {
    auto controls = Controls();
    if (controls.empty()) return;
    std::vector<std::pair<Vec2, GameObject*>> order;
    for (GameObject* c : controls) order.push_back({Centre(*world(), c), c});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (std::fabs(a.first.y - b.first.y) > 20) return a.first.y < b.first.y;
        return a.first.x < b.first.x;
    });
    int at = -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].second == focused_.Get()) at = int(i);
    int n = int(order.size());
    int next = at < 0 ? 0 : ((at + by) % n + n) % n;
    Focus(order[size_t(next)].second);
}

void MenuNavigator::OnFrameStart() {
    if (!world()) return;
    if (LookCapture::InPlay(*world())) {
        if (focused_) Focus(nullptr);
        return;
    }
    // A key being rebound is the controls page's, Escape included.
    bool listening = false;
    panels_.ForEach(*world(), [&](engine::Component* c) {
        listening = listening || engine::ComponentCast<SettingsPanel>(c)->Listening();
    });
    if (listening) return;
    // The mouse takes over: the focus hides until the keys or pad are used again.
    if (Input::GetPointerDown(0) && shown_) {
        shown_ = false;
        Focus(nullptr);
    }

    // The stick moves the focus like the d-pad, repeating while it is held over.
    Vec2 stick{Input::GetPadAxis("Pad LX"), Input::GetPadAxis("Pad LY")};
    Vec2 stickDir{0, 0};
    if (std::fabs(stick.x) > 0.5f || std::fabs(stick.y) > 0.5f) {
        stickDir = std::fabs(stick.x) > std::fabs(stick.y) ? Vec2{stick.x > 0 ? 1.f : -1.f, 0}
                                                           : Vec2{0, stick.y > 0 ? 1.f : -1.f};
        bool fresh = stickDir.x != lastStick_.x || stickDir.y != lastStick_.y;
        stickHeld_ = fresh ? 0 : stickHeld_ + engine::Time::unscaledDeltaTime;
        if (!fresh && stickHeld_ < kStickRepeat) stickDir = {0, 0};
        else if (!fresh) stickHeld_ = 0;
        lastStick_ = fresh ? stickDir : lastStick_;
    } else {
        lastStick_ = {0, 0};
    }

    Vec2 dir{0, 0};
    if (Pressed({"up", "pad up"})) dir = {0, -1};
    if (Pressed({"down", "pad down"})) dir = {0, 1};
    if (Pressed({"left", "pad left"})) dir = {-1, 0};
    if (Pressed({"right", "pad right"})) dir = {1, 0};
    if (dir.x == 0 && dir.y == 0) dir = stickDir;
    bool tab = Pressed({"tab"});
    bool confirm = Pressed({"return", "enter", "pad a"});
    bool back = Pressed({"pad b"});
    bool escape = Pressed({"escape"});
    if (back) Input::TapKey("escape");

    if (dir.x != 0 || dir.y != 0 || tab || confirm || back || escape) {
        bool wasShown = shown_;
        shown_ = true;
        GameObject* f = focused_.Get();
        bool valid = f && Usable(f);
        if (escape || back) {
            // Escape is the top screen's alone: its own Escape button, else its Back / Close
            // button; what lies beneath (the menu's quit question) does not hear it too.
            auto controls = Controls();
            GameObject* target = nullptr;
            if (const KeyShortcut* k = ShortcutFor(controls, "escape"))
                target = &const_cast<KeyShortcut*>(k)->gameObject();
            if (!target || !target->GetComponent<engine::Button>()) target = target ? nullptr : BackButton(controls);
            if (target) {
                Input::ConsumeKeyDown("escape");
                target->GetComponent<engine::Button>()->Click();
            }
            return;
        }
        if (confirm) {
            if (valid && wasShown) {
                Input::ConsumeKeyDown("return");
                Input::ConsumeKeyDown("enter");
                if (auto* b = f->GetComponent<engine::Button>()) b->Click();
                return;
            }
            auto controls = Controls();
            if (ShortcutFor(controls, "return")) {
                // The screen's own confirm key (the objective's OK): the pad's A is that key.
                if (Input::GetPhysicalKeyDown("pad a")) Input::TapKey("return");
                return;
            }
            Focus(DefaultFocus(controls));
            return;
        }
        if (tab) {
            bool shift = Input::GetKey("left shift") || Input::GetKey("right shift");
            Step(shift ? -1 : 1);
            return;
        }
        if (valid && wasShown && dir.y == 0)
            if (auto* bar = f->GetComponent<engine::Scrollbar>()) {
                bar->SetValue(bar->value + dir.x * kBarStep);
                return;
            }
        if (!valid || !wasShown) Focus(valid ? f : DefaultFocus(Controls()));
        else Move(dir);
        return;
    }
    // The focused control went away (its dialog closed): the focus moves to what is there now.
    auto* ui = world()->GetSystem<engine::UiSystem>();
    if (shown_ && focused_.Get() != nullptr && (!focused_->ActiveInHierarchy() || (ui && ui->IsCovered(focused_.Get()))))
        Focus(DefaultFocus(Controls()));
    else if (shown_ && !focused_.Get() && (engine::Time::frameCount % 10) == 0) Focus(DefaultFocus(Controls()));
}

void MenuNavigator::OnEndFrame() {
    // The frame pulses so it catches the eye.
    if (!frame_) return;
    float a = 0.65f + 0.35f * float(std::sin(engine::Time::unscaledTime * 6.0));
    for (GameObject* e : frame_->Children())
        if (auto* img = e->GetComponent<engine::Image>()) img->color.a = a;
}

}  // namespace kit
