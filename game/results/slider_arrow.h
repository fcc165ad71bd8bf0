#pragma once
// The reward slider's arrow: its clip moves it along a bar of green and red zones; the stop
// button freezes it and enables its 2D box for two seconds, and the zone under it decides.
// Green shows "Well Done" and, two seconds on, closes the dialog and announces a payout; red
// shows "Try Again". Either way the arrow moves again two seconds after the press.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/results/get_reward.h"

namespace engine {
class Animation;
class BoxCollider2D;
class Text;
}  // namespace engine

namespace game {

class GarbageItems_UI;

class SliderArrow : public engine::Component {
public:
    static constexpr const char* kClip = "SliderAnimation";
    static constexpr const char* kGreenTag = "greenstop";
    static constexpr const char* kRedTag = "redstop";
    static constexpr float kJudgeSeconds = 2.f;   // from the press until the arrow moves again
    static constexpr float kRewardSeconds = 2.f;  // from the green contact until the payout

    // Announced once per payout; nothing in the game subscribes, so a payout grants nothing yet.
    static inline GetRewardEvent _OnGetReward;

    engine::Handle<GarbageItems_UI> _garabageItem_UI;  // its gameSlider_UI is the dialog
    engine::Handle<engine::Animation> sliderAnimation;
    engine::Handle<engine::BoxCollider2D> arrowCllider;  // enabled only while a stop is judged
    engine::Handle<engine::Text> resultArrow;            // enabled only while a result shows

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionStay2D(engine::Collider& other) override;

    void StopTheSlider();
    engine::Routine StartArrowAnimation();
    engine::Routine GiveTheRewardDelay();
    // The routines as operations for scene events.
    void RunStartArrowAnimation() { StartRoutine(StartArrowAnimation()); }
    void RunGiveTheRewardDelay() { StartRoutine(GiveTheRewardDelay()); }

    bool RewardPending() const { return rewardPending_; }

private:
    void SetClipSpeed(float speed);
    void ShowResult(const char* text, engine::Color color);
    void ResetToMoving();
    bool started_ = false;
    bool rewardPending_ = false;  // one payout per green stop, however many steps it touches
    std::string lastZone_;        // logged once per zone while a stop is judged
};

}  // namespace game
