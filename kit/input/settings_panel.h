#pragma once
// The settings dialog's desktop rows: music and effects volume, music on/off, look speed and
// invert, vsync, fullscreen, the 3D world's render scale, sun shadows, and the controls page where each action is rebound by pressing
// the new key (Escape cancels; a key another action has is refused and named). Every change
// is kept at once (kit/input/player_settings.h).
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Scrollbar;
class Text;
}  // namespace engine

namespace kit {

class SettingsPanel : public engine::Component {
public:
    engine::Handle<engine::Scrollbar> musicBar, effectsBar, lookBar;
    engine::Handle<engine::Text> musicCaption, invertCaption, vsyncCaption, fullscreenCaption, renderScaleCaption,
        sunShadowsCaption;
    engine::Handle<engine::GameObject> keysPage;  // the controls page
    engine::Handle<engine::GameObject> keyRows;   // its rows: Row01.., each with Action (Text) and Key (Button)
    engine::Handle<engine::Text> keysStatus;

    void Start() override;
    void Update() override;

    void MusicVolumeChanged();
    void EffectsVolumeChanged();
    void LookSpeedChanged();
    void ToggleMusic();
    void ToggleInvert();
    void ToggleVsync();
    void ToggleFullscreen();
    void NextRenderScale();  // 100 %, 75 %, 50 %, then 100 % again
    void ToggleSunShadows();  // never drawn at 50 %: the caption says so
    void ShowKeys();
    void HideKeys();
    void ResetKeys();
    void Listen(int row);  // the next key pressed goes to this row's action
    bool Listening() const { return listening_ >= 0; }

    // Look speed on the bar: 0..1 over 0.1..3.
    static float LookToBar(float factor);
    static float BarToLook(float value);

private:
    void Refresh();
    void ShowRows();
    void Status(const std::string& text);

    int listening_ = -1;
    long long listenFrame_ = -1;  // the click that started listening is not the new key
};

}  // namespace kit
