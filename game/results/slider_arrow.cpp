/*
 * Freezes the arrow on request, judges the zone it touches and sets it moving again. StopTheSlider
 * enables the collider and starts the judging routine; collision callbacks then show the result,
 * and a green one starts a separate payout routine. rewardPending_ links the two, so that repeated
 * contacts start a single payout. Disabling and enabling the component clear what an interrupted
 * stop left behind.
 */
#include "game/results/slider_arrow.h"

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/ui/text.h"
#include "game/menus/garbage_items_ui.h"

namespace game {

using engine::Log;

namespace {
void Missing(const engine::Component& c, const char* field, const char* consequence) {
    Log::Error("SliderArrow on " + c.gameObject().Path() + ": " + field + " is not set; " + consequence);
}
}  // namespace

void SliderArrow::Start() {
    started_ = true;
    // The box stays off until a stop, otherwise zones passed by the moving arrow would be judged.
    if (arrowCllider) arrowCllider->SetEnabled(false);
    else Missing(*this, "arrowCllider", "no stop can be judged");
}

// An enable that comes before Start finds started_ false and changes nothing.
void SliderArrow::OnEnable() {
    // The dialog was closed while a stop was judged (a payout closes it itself): its routines
    // stopped with it, so it would open frozen over the zone and judge again on its own.
    if (started_) ResetToMoving();
}

void SliderArrow::OnDisable() {
    // A payout routine cut short cannot clear this flag itself; left set, it would keep later
    // green stops from paying.
    rewardPending_ = false;
    lastZone_.clear();
}

void SliderArrow::SetClipSpeed(float speed) {
    if (sliderAnimation) sliderAnimation->SetSpeed(kClip, speed);
    else Missing(*this, "sliderAnimation", "the arrow cannot be frozen or moved");
}

void SliderArrow::ResetToMoving() {
    SetClipSpeed(1);
    if (resultArrow) resultArrow->SetEnabled(false);
    if (arrowCllider) arrowCllider->SetEnabled(false);
    // Forgetting the zone lets the next stop log its zone even if it is the same one.
    lastZone_.clear();
}

void SliderArrow::StopTheSlider() {
    // Speed 0 holds the clip at its current point, and speed 1 later carries on from there.
    SetClipSpeed(0);
    if (arrowCllider) arrowCllider->SetEnabled(true);
    else Missing(*this, "arrowCllider", "the stop is not judged");
    lastZone_.clear();
    // Started even without a collider, so a stop that cannot be judged still ends with the arrow
    // moving.
    StartRoutine(StartArrowAnimation());
}

engine::Routine SliderArrow::StartArrowAnimation() {
    co_await engine::WaitForSeconds{kJudgeSeconds};
    ResetToMoving();
}

void SliderArrow::ShowResult(const char* text, engine::Color color) {
    if (!resultArrow) {
        Missing(*this, "resultArrow", "the result is not shown");
        return;
    }
    resultArrow->SetEnabled(true);
    resultArrow->text = text;
    resultArrow->color = color;
}

void SliderArrow::OnCollisionStay2D(engine::Collider& other) {
    const std::string& tag = other.gameObject().tag;
    // Contacts with objects of other tags neither show a result nor pay.
    if (tag != kGreenTag && tag != kRedTag) return;
    const bool green = tag == kGreenTag;
    // The contact repeats every physics step of the judging; say each zone once.
    if (lastZone_ != tag) {
        lastZone_ = tag;
        Log::Info((green ? "green" : "red") + tag);
    }
    if (green) {
        ShowResult("Well Done", engine::Color{0, 1, 0, 1});
        // The flag stays up until the payout. A contact 0.02 seconds after the press pays at about
        // 2.02, just after the arrow moves again at 2, and a press in between starts no second
        // payout.
        if (!rewardPending_) {
            rewardPending_ = true;
            StartRoutine(GiveTheRewardDelay());
        }
    } else {
        ShowResult("Try Again", engine::Color{1, 0, 0, 1});
    }
}

engine::Routine SliderArrow::GiveTheRewardDelay() {
    co_await engine::WaitForSeconds{kRewardSeconds};
    rewardPending_ = false;
    if (_garabageItem_UI && _garabageItem_UI->gameSlider_UI) _garabageItem_UI->gameSlider_UI->SetActive(false);
    else Missing(*this, "_garabageItem_UI (or its gameSlider_UI)", "the dialog stays open");
    // Subscribers are called after the attempt to hide the dialog, and also when the handle to it
    // is missing.
    _OnGetReward.Announce();
}

using engine::TypeBuilder;
SKY_COMPONENT(SliderArrow) {
    b.Field("_garabageItem_UI", &SliderArrow::_garabageItem_UI);
    b.Field("sliderAnimation", &SliderArrow::sliderAnimation);
    b.Field("arrowCllider", &SliderArrow::arrowCllider);
    b.Field("resultArrow", &SliderArrow::resultArrow);
    b.Op("StopTheSlider", &SliderArrow::StopTheSlider);
    // Bound to the wrapper that starts the routine, as is the payout delay below.
    b.Op("StartArrowAnimation", &SliderArrow::RunStartArrowAnimation);
    b.Op("GiveTheRewardDelay", &SliderArrow::RunGiveTheRewardDelay);
}

}  // namespace game
