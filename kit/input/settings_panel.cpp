/*
 * Shows the stored settings on a panel's bars and captions and writes the player's changes back
 * through the setters of player_settings, the runtime or the render switches. Toggles change the
 * setting first and then call Refresh, which reads the state again instead of trusting the press.
 * The keys page works in two steps: Listen marks a row as waiting, and Update takes the first
 * keyboard key of a later frame, hands it to Rebind and redraws the rows. listening_ holds the
 * waiting row, or -1 for none, and MenuNavigator stands aside while the panel listens.
 */
#include "kit/input/settings_panel.h"

#include <cstdio>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/platform/user_settings.h"
#include "engine/render/render_scale.h"
#include "engine/render/sun_shadows.h"
#include "engine/ui/button.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "kit/input/player_settings.h"

namespace kit {
namespace {

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

// Turns a zero-based index into a one-based, two-digit child name: 0 gives "Row01" and 11 gives
// "Row12". A null result is what ends the loop in ShowRows.
engine::GameObject* Row(engine::GameObject* rows, int i) {
    if (!rows) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "Row%02d", i + 1);
    return rows->FindChild(name);
}

// A missing object, child or Text component is passed over, so a layout may leave out parts of a
// row.
void SetText(engine::GameObject* o, const char* child, const std::string& text) {
    if (!o) return;
    if (engine::GameObject* c = o->FindChild(child))
        if (auto* t = c->GetComponent<engine::Text>()) t->SetText(text);
}

bool VsyncOn() { return engine::UserSettings::GetInt(engine::display_settings::kVsync, 1) != 0; }

}  // namespace

// Maps the look factor 0.1 to 3 onto the bar's 0 to 1; the normal speed 1 sits at 0.9 / 2.9, about
// 0.31. BarToLook is the exact inverse and has to change together with it.
float SettingsPanel::LookToBar(float f) { return (f - 0.1f) / 2.9f; }
float SettingsPanel::BarToLook(float v) { return 0.1f + v * 2.9f; }

void SettingsPanel::Start() {
    // The bars are filled without notifying, so that showing a stored value does not count as the
    // player changing it.
    if (musicBar) musicBar->SetValueWithoutNotify(MusicVolume());
    if (effectsBar) effectsBar->SetValueWithoutNotify(EffectsVolume());
    if (lookBar) lookBar->SetValueWithoutNotify(LookToBar(LookSpeed()));
    Refresh();
    ShowRows();
}

void SettingsPanel::Refresh() {
    if (musicCaption) musicCaption->SetText(OnOff(MusicOn()));
    if (invertCaption) invertCaption->SetText(OnOff(InvertLook()));
    if (vsyncCaption) vsyncCaption->SetText(OnOff(VsyncOn()));
    auto* rt = engine::Runtime::Current();
    // Without a current runtime the caption reads OFF.
    if (fullscreenCaption) fullscreenCaption->SetText(OnOff(rt && rt->IsFullscreen()));
    // Adding a half before the cut to int rounds to the nearest percent, so a scale held as
    // slightly under 0.75 still shows 75.
    if (renderScaleCaption)
        renderScaleCaption->SetText(std::to_string(int(engine::RenderScale() * 100 + 0.5f)) + " %");
    if (sunShadowsCaption) sunShadowsCaption->SetText(OnOff(engine::SunShadowsOn()));
}

void SettingsPanel::ShowRows() {
    const auto& table = ActionBindings();
    // The number of rows comes from the layout: the loop stops at the first missing name, so the
    // names must run on without a gap. Rows past the end of the action table are hidden.
    for (int i = 0;; ++i) {
        engine::GameObject* row = Row(keyRows.Get(), i);
        if (!row) break;
        bool used = i < int(table.size());
        row->SetActive(used);
        if (!used) continue;
        SetText(row, "Action", table[size_t(i)].label);
        std::string key = i == listening_ ? "PRESS A KEY" : KeyCaption(BoundKey(table[size_t(i)].id));
        SetText(row, "Key/Caption", key);
    }
}

void SettingsPanel::Status(const std::string& text) {
    if (keysStatus) keysStatus->SetText(text);
}

void SettingsPanel::MusicVolumeChanged() {
    if (musicBar) SetMusicVolume(musicBar->value);
}
void SettingsPanel::EffectsVolumeChanged() {
    if (effectsBar) SetEffectsVolume(effectsBar->value);
}
void SettingsPanel::LookSpeedChanged() {
    // Volume bars already run from 0 to 1 like their settings; only the look bar needs converting.
    // A bar at 0.5 gives 1.55, stored as 155 percent.
    if (lookBar) SetLookSpeed(BarToLook(lookBar->value));
}
void SettingsPanel::ToggleMusic() {
    SetMusicOn(!MusicOn());
    Refresh();
}
void SettingsPanel::ToggleInvert() {
    SetInvertLook(!InvertLook());
    Refresh();
}
void SettingsPanel::ToggleVsync() {
    bool on = !VsyncOn();
    auto* rt = engine::Runtime::Current();
    if (rt) rt->SetVsync(on);
    else engine::UserSettings::SetInt(engine::display_settings::kVsync, on ? 1 : 0);
    Refresh();
}
void SettingsPanel::ToggleFullscreen() {
    auto* rt = engine::Runtime::Current();
    if (rt) rt->SetFullscreen(!rt->IsFullscreen());
    Refresh();
}

void SettingsPanel::NextRenderScale() {
    int now = int(engine::RenderScale() * 100 + 0.5f);
    // Steps 100, 75, 50 and back to 100. A value in between drops to the next lower step, so 80
    // goes to 75 and 60 to 50, while anything at or below 50 returns to 100.
    int next = now > 75 ? 75 : now > 50 ? 50 : 100;
    engine::SetRenderScale(next / 100.f);
    engine::UserSettings::SetInt(engine::display_settings::kRenderScale, next);
    Refresh();
}

void SettingsPanel::ToggleSunShadows() {
    // Flips what is seen: at the lowest render scale, where they are never drawn, it stays off.
    bool on = !engine::SunShadowsOn();
    engine::SetSunShadows(on);
    engine::UserSettings::SetInt(engine::display_settings::kSunShadows, on ? 1 : 0);
    Refresh();
}

void SettingsPanel::ShowKeys() {
    if (keysPage) keysPage->SetActive(true);
    // Cleared before ShowRows, or a row left waiting would still read "PRESS A KEY".
    listening_ = -1;
    Status("Pick an action, then press its new key.");
    ShowRows();
}

void SettingsPanel::HideKeys() {
    // Ends the wait along with the page, so a key pressed after closing it is not taken as a
    // binding.
    listening_ = -1;
    if (keysPage) keysPage->SetActive(false);
}

void SettingsPanel::ResetKeys() {
    ResetBindings();
    listening_ = -1;
    Status("Every action has its first key again.");
    ShowRows();
}

// The row is the zero-based index into the action table, the same one ShowRows uses. Pause is
// turned down here already, so the player is not asked for a key that Rebind would refuse.
void SettingsPanel::Listen(int row) {
    const auto& table = ActionBindings();
    if (row < 0 || row >= int(table.size())) return;
    if (std::string(table[size_t(row)].key) == "escape") {
        Status("Pause stays on Escape: it also leaves every dialog.");
        return;
    }
    listening_ = row;
    // Remembered so that Update skips this frame: the key press that chose the row, such as Enter,
    // may still count as newly down and would be taken as the answer.
    listenFrame_ = engine::Time::frameCount;
    Status(std::string("Press the new key for ") + table[size_t(row)].label + " (Escape: keep it).");
    ShowRows();
}

void SettingsPanel::Update() {
    if (listening_ < 0 || engine::Time::frameCount == listenFrame_) return;
    std::string key = engine::Input::FirstPhysicalKeyDown();
    // Pad buttons are ignored and the wait goes on, since only keyboard keys can be rebound.
    if (key.empty() || key.rfind("pad ", 0) == 0) return;
    const ActionBinding& a = ActionBindings()[size_t(listening_)];
    // One keyboard key ends the wait whatever Rebind answers; after a refusal the old binding
    // stands and the row has to be chosen again. The reference taken above stays good because it
    // points into the static table, not at this index.
    listening_ = -1;
    // Escape is handled before Rebind, which would report it as reserved rather than as a
    // cancelled choice.
    if (key == "escape") {
        Status("Kept.");
    } else {
        std::string clash;
        switch (Rebind(a.id, key, &clash)) {
            case RebindResult::Done: Status(std::string(a.label) + ": " + KeyCaption(key)); break;
            case RebindResult::Conflict:
                Status(KeyCaption(key) + " is already " + clash + ": pick another key.");
                break;
            case RebindResult::Reserved: Status(KeyCaption(key) + " is kept for the menus."); break;
            case RebindResult::Unknown: Status("That key cannot be used."); break;
        }
    }
    // Needed after a refusal or Escape too, to replace the prompt with the key's caption.
    ShowRows();
}

using engine::TypeBuilder;
// The registered names are strings separate from the C++ members, so renaming a member does not
// rename its field or op.
SKY_COMPONENT(SettingsPanel) {
    b.Field("musicBar", &SettingsPanel::musicBar);
    b.Field("effectsBar", &SettingsPanel::effectsBar);
    b.Field("lookBar", &SettingsPanel::lookBar);
    b.Field("musicCaption", &SettingsPanel::musicCaption);
    b.Field("invertCaption", &SettingsPanel::invertCaption);
    b.Field("vsyncCaption", &SettingsPanel::vsyncCaption);
    b.Field("fullscreenCaption", &SettingsPanel::fullscreenCaption);
    b.Field("renderScaleCaption", &SettingsPanel::renderScaleCaption);
    b.Field("sunShadowsCaption", &SettingsPanel::sunShadowsCaption);
    b.Field("keysPage", &SettingsPanel::keysPage);
    b.Field("keyRows", &SettingsPanel::keyRows);
    b.Field("keysStatus", &SettingsPanel::keysStatus);
    b.Op("MusicVolumeChanged", &SettingsPanel::MusicVolumeChanged);
    b.Op("EffectsVolumeChanged", &SettingsPanel::EffectsVolumeChanged);
    b.Op("LookSpeedChanged", &SettingsPanel::LookSpeedChanged);
    b.Op("ToggleMusic", &SettingsPanel::ToggleMusic);
    b.Op("ToggleInvert", &SettingsPanel::ToggleInvert);
    b.Op("ToggleVsync", &SettingsPanel::ToggleVsync);
    b.Op("ToggleFullscreen", &SettingsPanel::ToggleFullscreen);
    b.Op("NextRenderScale", &SettingsPanel::NextRenderScale);
    b.Op("ToggleSunShadows", &SettingsPanel::ToggleSunShadows);
    b.Op("ShowKeys", &SettingsPanel::ShowKeys);
    b.Op("HideKeys", &SettingsPanel::HideKeys);
    b.Op("ResetKeys", &SettingsPanel::ResetKeys);
    b.Op("Listen", &SettingsPanel::Listen);
}

}  // namespace kit
