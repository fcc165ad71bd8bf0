#pragma once
// The main menu: the first-run values, the cash, Play (opens the level selection panel), the
// store links and the exit dialog, which the back key opens too. Keep it off the panels it
// shows and hides: its delayed steps would stop with them.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class MainMenuScript : public engine::Component {
public:
    engine::Handle<engine::GameObject> LevelSelection_UI;
    engine::Handle<engine::GameObject> exit_Dialog;  // its Animation's default clip plays on dismiss
    engine::Handle<engine::AudioSource> dialog_audio;
    engine::Handle<engine::GameObject> MM_Background;
    bool exitBool = true;  // the back key may open the exit dialog (not while levels are shown)
    engine::Handle<engine::Text> cash_text;  // plain number, no currency sign

    void Awake() override;
    void Update() override;

    // First start ("initialvalue" 0 or missing): 10 cash and level 1 unlocked. Shows the cash.
    void InitialValues();

    void PlayButton_OnClick();
    void ExitButton_OnClick();
    void Yes_ExitButton_OnClick();
    void No_ExitButton_OnClick();
    void MoreAppsButton_OnClick();
    void RateusButton_OnClick();

    engine::Routine StartDelay(float delayTime);
    engine::Routine ExitDialog_Delay();
    engine::Routine ExitNoDelay();
    // The routines as operations for scene events.
    void StartStartDelay(float delayTime) { StartRoutine(StartDelay(delayTime)); }
    void StartExitDialog_Delay() { StartRoutine(ExitDialog_Delay()); }
    void StartExitNoDelay() { StartRoutine(ExitNoDelay()); }

private:
    engine::Vec3 dialogScale_ = engine::Vec3::One();  // the exit dialog's pose at rest
};

}  // namespace game
