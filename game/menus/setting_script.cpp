/*
 * Opens and closes the settings dialog, with the menu background shown exactly when the dialog is
 * not, and applies the sound controls. MainMenuScript also calls the close method for the back
 * key, so both ways out leave the same state.
 */
#include "game/menus/setting_script.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/ui/scrollbar.h"
#include "game/menus/game_utilities.h"

namespace game {

void SettingScript::SettingButton_OnClick() {
    if (setting_Dialog) setting_Dialog->SetActive(true);
    if (MM_BG) MM_BG->SetActive(false);
}

void SettingScript::CloseSettingButton_OnClick() {
    if (setting_Dialog) setting_Dialog->SetActive(false);
    if (MM_BG) MM_BG->SetActive(true);
}

// Reads the scrollbar at the moment of the call, so it has to be called after each change of the
// bar.
void SettingScript::SoundChange() {
    if (_scrollBar) engine::Audio::SetListenerVolume(_scrollBar->value);
}

// Flips the current state instead of taking a wanted one: two calls cancel out.
void SettingScript::MusicChange() {
    if (MM_Music) MM_Music->mute = !MM_Music->mute;
}

void SettingScript::PrivacyPolicy() { GameUtilities::PrivacyPolicyLink(); }

using engine::TypeBuilder;
SKY_COMPONENT(SettingScript) {
    b.Field("MM_Music", &SettingScript::MM_Music);
    b.Field("MM_BG", &SettingScript::MM_BG);
    b.Field("setting_Dialog", &SettingScript::setting_Dialog);
    b.Field("_scrollBar", &SettingScript::_scrollBar);
    b.Op("SettingButton_OnClick", &SettingScript::SettingButton_OnClick);
    b.Op("CloseSettingButton_OnClick", &SettingScript::CloseSettingButton_OnClick);
    b.Op("SoundChange", &SettingScript::SoundChange);
    b.Op("MusicChange", &SettingScript::MusicChange);
    b.Op("PrivacyPolicy", &SettingScript::PrivacyPolicy);
}

}  // namespace game
