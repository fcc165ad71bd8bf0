#pragma once
// The main menu's settings dialog: overall volume, menu music on or off, the privacy link.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
class Scrollbar;
}  // namespace engine

namespace game {

class SettingScript : public engine::Component {
public:
    engine::Handle<engine::AudioSource> MM_Music;
    engine::Handle<engine::GameObject> MM_BG;
    engine::Handle<engine::GameObject> setting_Dialog;
    engine::Handle<engine::Scrollbar> _scrollBar;

    void SettingButton_OnClick();
    void CloseSettingButton_OnClick();
    void SoundChange();  // the whole game's volume follows the scroll bar
    void MusicChange();  // flips the menu music's mute
    void PrivacyPolicy();
};

}  // namespace game
