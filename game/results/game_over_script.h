#pragma once
// Ends a level: the result panel, its buttons, the rating prompt and the revive offer.
// It must not sit on the result panel or below it: the buttons hide the panel and their
// delayed scene loads would stop with it.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace game {

class GameManager;

class GameOverScript : public engine::Component {
public:
    engine::Handle<engine::Text> gameOverTitle_text;
    engine::Handle<engine::Text> go_TotalCash_Text;  // plain number, no currency sign
    bool no = false;                                 // the revive was refused in this scene

    void Start() override;

    // A level ends once: both do nothing while isGameOver is set.
    void LevelComplete();
    void LevelFailed();
    void ChangeTitle();
    // Time-up: offers the revive to a weak player while a rewarded video is ready.
    void FailChecker();

    void NextButton_OnClick();
    void RestartButton_OnClick();
    void MainMenuButton_OnClick();
    engine::Routine NextDelay(float delayTime);
    engine::Routine RestartDelay(float delayTime);
    engine::Routine MainMenuDelay(float delayTime);
    // The routines as operations for scene events.
    void StartNextDelay(float delayTime) { StartRoutine(NextDelay(delayTime)); }
    void StartRestartDelay(float delayTime) { StartRoutine(RestartDelay(delayTime)); }
    void StartMainMenuDelay(float delayTime) { StartRoutine(MainMenuDelay(delayTime)); }

    void RateUs_Yes();
    void RateUs_No();
    void RV_Yes();
    void RV_No();

    // Called by the ads listener. GetEnergy: the rewarded video paid out. Closed without a
    // reward: the revive counts as refused and play resumes.
    void GetEnergy();
    void RewardedVideoClosedWithoutReward();

    // True from RV_Yes until the video pays out or is closed without a reward.
    bool RevivePending() const { return revivePending_; }

private:
    GameManager* Registry(const char* operation) const;
    void OpenResultPanel(GameManager& registry);
    bool BeginLeaving();
    void ResumePlay(GameManager& registry);
    static void CloseRowGap(engine::GameObject* hidden);

    bool leaving_ = false;
    bool revivePending_ = false;
};

}  // namespace game
