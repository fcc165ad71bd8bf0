/*
 * Stores the player's key bindings, volumes and look settings in UserSettings and pushes them to
 * the engine's audio and input. The getters read the store each time and keep no copy, so a setter
 * has to write before it applies, because the apply step reads the value back through the getters.
 * The action table is the fixed base: a binding is stored only where it differs from the table,
 * and ApplyKeyMap builds the whole key map again from the table and those stored differences after
 * a rebind or a reset.
 */
#include "kit/input/player_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/platform/key_names.h"
#include "engine/platform/user_settings.h"

namespace kit {
namespace {

using engine::UserSettings;

// Keys the menus, dialogs and window hold on to: never given to an action.
const char* const kReserved[] = {"escape", "return", "enter", "tab", "up", "down", "left", "right", "f11"};

std::string SettingKey(const char* id) { return std::string("key.") + id; }

// Clamps on reading as well, so an out-of-range stored number cannot reach the engine: a stored
// look speed of 500 reads as 300, a factor of 3.
int Percent(const char* key, int def, int lo, int hi) { return std::clamp(UserSettings::GetInt(key, def), lo, hi); }

// Maps each physical key to the default key name the game reads. With Jump moved to "j", "j" maps
// to "space" and "space" maps to an empty name.
void ApplyKeyMap() {
    std::map<std::string, std::string, std::less<>> map;
    std::map<std::string, bool> boundElsewhere;
    // All bound keys are gathered first, so that blanking a default key cannot undo another
    // action's binding. If Jump moves to "j" and Punch then takes "space", "space" must stay
    // mapped to "f" and only "f" is blanked.
    for (const ActionBinding& a : ActionBindings()) boundElsewhere[BoundKey(a.id)] = true;
    for (const ActionBinding& a : ActionBindings()) {
        std::string bound = BoundKey(a.id);
        if (bound != a.key) {
            map[bound] = a.key;
            // The default key no longer does this action, unless another action now has it.
            if (!boundElsewhere.count(a.key)) map[a.key] = "";
        }
        // Pad buttons lead to the default name whatever the keyboard binding is, so rebinding a
        // key leaves the pad as it was.
        if (*a.pad) map[a.pad] = a.key;
    }
    engine::Input::SetKeyMap(std::move(map));
}

void ApplyVolumes() {
    // Switching the music off only silences the group; the stored volume stays and returns when
    // the music is switched on.
    engine::Audio::SetGroupVolume(engine::AudioGroup::Music, MusicOn() ? MusicVolume() : 0.f);
    engine::Audio::SetGroupVolume(engine::AudioGroup::Effects, EffectsVolume());
}

}  // namespace

const std::vector<ActionBinding>& ActionBindings() {
    // The pad: A jumps, X punches, B gets in and out (and uses action areas), Y flies; the
    // triggers fly up and down, the left stick's click runs (and flies fast); the shoulders and
    // d-pad up are the powers; back opens the map, d-pad down closes it; start pauses.
    static const std::vector<ActionBinding> table = {
        {"MoveForward", "FORWARD", "w", ""},
        {"MoveBack", "BACK", "s", ""},
        {"MoveLeft", "LEFT", "a", ""},
        {"MoveRight", "RIGHT", "d", ""},
        {"Jump", "JUMP", "space", "pad a"},
        {"Punch", "PUNCH", "f", "pad x"},
        {"Use", "GET IN / OUT, USE", "e", "pad b"},
        {"Fly", "JETPACK ON / OFF", "g", "pad y"},
        {"FlyUp", "FLY UP", "r", "pad rt"},
        {"FlyDown", "FLY DOWN", "v", "pad lt"},
        {"Sprint", "SPRINT, FLY FAST", "left shift", "pad lstick"},
        {"Power1", "POWER 1", "1", "pad lb"},
        {"Power2", "POWER 2", "2", "pad rb"},
        {"Power3", "POWER 3", "3", "pad up"},
        {"Objective", "OBJECTIVE", "o", "pad left"},
        {"MapOpen", "OPEN MAP", "m", "pad back"},
        {"MapClose", "CLOSE MAP", "x", "pad down"},
        {"Pause", "PAUSE", "escape", "pad start"},
    };
    // The table is static and never changes, so pointers from FindAction stay valid and Rebind can
    // compare entries by address.
    return table;
}

const ActionBinding* FindAction(const std::string& id) {
    for (const ActionBinding& a : ActionBindings())
        if (id == a.id) return &a;
    return nullptr;
}

// Code 0 stands for no stored binding. That case, and a code without a name, fall back to the
// table's default; an unknown id gives an empty string.
std::string BoundKey(const std::string& id) {
    const ActionBinding* a = FindAction(id);
    if (!a) return {};
    int code = UserSettings::GetInt(SettingKey(a->id), 0);
    std::string name = code ? engine::ScancodeName(code) : std::string();
    return name.empty() ? a->key : name;
}

std::string KeyCaption(const std::string& key) {
    std::string s = engine::KeyLabel(key);
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

RebindResult Rebind(const std::string& id, const std::string& key, std::string* clash) {
    const ActionBinding* a = FindAction(id);
    int code = engine::ScancodeOf(key);
    if (!a || !code) return RebindResult::Unknown;
    // The pause key stays escape: it is also how every dialog is left.
    if (std::string(a->key) == "escape") return RebindResult::Reserved;
    for (const char* r : kReserved)
        if (key == r) return RebindResult::Reserved;
    // The action itself is skipped, so choosing the key it already has succeeds. The comparison
    // uses the keys bound now, so a default key that its own action has given up is free to take.
    for (const ActionBinding& other : ActionBindings()) {
        if (&other == a || BoundKey(other.id) != key) continue;
        if (clash) *clash = other.label;
        return RebindResult::Conflict;
    }
    // Going back to the default removes the entry instead of storing its code, which keeps "no
    // entry" meaning the table's key.
    if (key == a->key) UserSettings::DeleteKey(SettingKey(a->id));
    else UserSettings::SetInt(SettingKey(a->id), code);
    ApplyKeyMap();
    return RebindResult::Done;
}

void ResetBindings() {
    for (const ActionBinding& a : ActionBindings()) UserSettings::DeleteKey(SettingKey(a.id));
    ApplyKeyMap();
}

float MusicVolume() { return Percent(settings::kMusicVolume, 100, 0, 100) / 100.f; }
float EffectsVolume() { return Percent(settings::kEffectsVolume, 100, 0, 100) / 100.f; }
bool MusicOn() { return UserSettings::GetInt(settings::kMusicOn, 1) != 0; }
float LookSpeed() { return Percent(settings::kLookSpeed, 100, 10, 300) / 100.f; }
bool InvertLook() { return UserSettings::GetInt(settings::kInvertLook, 0) != 0; }

void SetMusicVolume(float v) {
    // Stored as a rounded whole percent, so 0.337 becomes 34 and reads back as 0.34.
    UserSettings::SetInt(settings::kMusicVolume, int(std::lround(std::clamp(v, 0.f, 1.f) * 100)));
    ApplyVolumes();
}
void SetEffectsVolume(float v) {
    UserSettings::SetInt(settings::kEffectsVolume, int(std::lround(std::clamp(v, 0.f, 1.f) * 100)));
    ApplyVolumes();
}
void SetMusicOn(bool on) {
    UserSettings::SetInt(settings::kMusicOn, on ? 1 : 0);
    ApplyVolumes();
}
void SetLookSpeed(float f) {
    // The limits 0.1 and 3 match the 10 to 300 percent that LookSpeed accepts on reading.
    UserSettings::SetInt(settings::kLookSpeed, int(std::lround(std::clamp(f, 0.1f, 3.f) * 100)));
    engine::Input::SetLook(LookSpeed(), InvertLook());
}
void SetInvertLook(bool on) {
    UserSettings::SetInt(settings::kInvertLook, on ? 1 : 0);
    engine::Input::SetLook(LookSpeed(), InvertLook());
}

void ApplyPlayerSettings() {
    ApplyVolumes();
    engine::Input::SetLook(LookSpeed(), InvertLook());
    ApplyKeyMap();
}

}  // namespace kit
