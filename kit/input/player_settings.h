#pragma once
// The player's controls and settings: the one table of rebindable actions (keyboard key and
// gamepad button), remapping by physical key, and the settings applied at start-up and when
// changed (volumes, music, look speed and invert, the frame-rate readout). Kept in
// engine::UserSettings; the game reads actions by their default key names, which the key map
// (engine::Input::SetKeyMap) makes the bound keys and buttons answer to.
#include <string>
#include <vector>

namespace kit {

struct ActionBinding {
    const char* id;     // settings key "key.<id>"
    const char* label;  // shown in the controls list
    const char* key;    // default physical key, also the name the game reads
    const char* pad;    // gamepad button ("pad a"...), or "" for none
};

// Every rebindable action, in the order the controls list shows them.
const std::vector<ActionBinding>& ActionBindings();
const ActionBinding* FindAction(const std::string& id);

// The physical key bound to an action now.
std::string BoundKey(const std::string& id);
// The key as the player's keyboard labels it, upper case ("Z" for "w" on AZERTY).
std::string KeyCaption(const std::string& key);

enum class RebindResult { Done, Conflict, Reserved, Unknown };
// Binds the action to a physical key. Refused when another action has that key (*clash
// names it), for the keys the menus and window need (escape, return, tab, the arrows, F11)
// and for names that are no key.
RebindResult Rebind(const std::string& id, const std::string& key, std::string* clash = nullptr);
void ResetBindings();

// Settings keys and defaults.
namespace settings {
inline constexpr const char* kMusicVolume = "musicVolume";      // 0..100
inline constexpr const char* kEffectsVolume = "effectsVolume";  // 0..100
inline constexpr const char* kMusicOn = "music";                // 1 on, 0 off
inline constexpr const char* kLookSpeed = "lookSpeed";          // percent, 10..300
inline constexpr const char* kInvertLook = "invertLook";        // 1 inverted
inline constexpr const char* kShowFps = "showFps";              // 1 the frame-rate readout shows
}  // namespace settings

float MusicVolume();    // 0..1
float EffectsVolume();  // 0..1
bool MusicOn();
float LookSpeed();      // factor, 0.1..3
bool InvertLook();
void SetMusicVolume(float v);
void SetEffectsVolume(float v);
void SetMusicOn(bool on);
void SetLookSpeed(float factor);
void SetInvertLook(bool on);

// Pushes every setting to the engine: group volumes, look, key map.
void ApplyPlayerSettings();

}  // namespace kit
