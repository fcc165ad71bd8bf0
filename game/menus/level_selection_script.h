#pragma once
// The level selection panel: cash, a strip of level images in two pages with locks above the
// highest unlocked level, the locked-level dialog, the highlight of the chosen level, and the
// start and back buttons. It sits on the panel itself: its set-up runs the first time the
// panel is shown and later showings keep the page, the highlight and the chosen level.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class LoadingScript;
class MainMenuScript;

class LevelSelectionScript : public engine::Component {
public:
    engine::Handle<MainMenuScript> mainMenuScript;
    engine::Handle<LoadingScript> _loadingScript;
    engine::Handle<engine::GameObject> loading_UI;
    engine::Handle<engine::GameObject> levelSelection_UI;
    engine::Handle<engine::GameObject> lockDialog;  // its Animation has "Locked Dialog Appearance"
    // Level n's lock is entry n - 1; its place and size are where the highlight goes.
    std::vector<engine::Handle<engine::GameObject>> locked_Images;
    engine::Handle<engine::GameObject> levelImage_Child;  // the strip, moved sideways a page at a time
    engine::Handle<engine::GameObject> hover_Image;
    engine::Handle<engine::GameObject> prevLevel_Button, nextLevel_Button;  // gray: no page that way
    int currentCash = 0;
    engine::Handle<engine::Text> currentCash_text;
    int currentLevelNumber = 1;  // what the start button starts
    int UnLockedLevelNumber = 1;
    std::vector<engine::Handle<engine::GameObject>> LevelImages_Objects;  // named "1", "2", ...
    engine::Handle<engine::AudioSource> dialog_audio;
    int ii = 0;               // the strip's page
    bool readyToClick = true;  // false while the strip moves

    static constexpr float kPageWidth = 970;  // in the strip's parent's units
    static constexpr float kPageSeconds = 0.5f;

    void Start() override;

    void InitialValue();
    void RemoveLockImages();
    void NextButton_OnClick();
    void PreviousButton_OnClick();
    void makeReadyToClick();
    void PressedLeveButton_OnClick(int pressedLeveNumber);
    void SetZoomTo_LevelImages(engine::GameObject* Click);
    void SetDefaultZoom_Leveimages();
    void Locked_OKBUtton_OnClick();
    void StartButton_OnClick();
    void BackButton_OnClick();

    engine::Routine LockDialog_Delay();
    engine::Routine BackToMM_Delay();
    // The routines as operations for scene events.
    void StartLockDialog_Delay() { StartRoutine(LockDialog_Delay()); }
    void StartBackToMM_Delay() { StartRoutine(BackToMM_Delay()); }

private:
    void MoveStrip(float by);
    void PlayLockDialog();
};

}  // namespace game
