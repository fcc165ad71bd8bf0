/*
 * Runs a scavenging day from its first frame to its win or loss. Start decides from the level
 * number whether the day runs, and running_ then gates both Update and Found. Update either
 * settles time-up or drains health, then refreshes the health text and, twice a second, the
 * distance readout. Searched spots come in through Found, which counts them and starts the
 * completion delay at the target number. The bonus goes from a valuable find to the button, to
 * OpenBonus, and back through the slider's reward event.
 */
#include "game/scavenging/scavenging_day.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "engine/core/world.h"
#include "game/cameras/intelligent_distance_calculator.h"
#include "game/core/countdown.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/level_constants.h"
#include "game/core/player_character_controller.h"
#include "game/core/tps_player_controller.h"
#include "game/menus/garbage_items_ui.h"
#include "game/results/game_over_script.h"
#include "game/results/slider_arrow.h"
#include "game/scavenging/scavenge_spot.h"

namespace game {

using engine::Log;

namespace {
constexpr float kAimEvery = 0.5f;  // seconds between two looks for the nearest spot

// An empty handle is passed over, so a scene may leave out optional UI objects.
void Show(const engine::Handle<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}
}  // namespace

void ScavengingDay::Start() {
    const int level = GameConstants::levelNo;
    // Must come before the table lookup below: only levels 6 to 10 go on to index it, so level 6
    // reads entry 5.
    running_ = IsScavengingDay(level);
    Show(found_UI, running_);
    Show(bonus_Button, false);
    if (!running_) return;
    itemsToCollect = LevelConstants::totalitemsToCollect[size_t(level - 1)];
    if (!countdown) Log::Error("ScavengingDay: countdown is not set; time-up cannot end the day");
    // The callback holds a bare `this`, so the id is kept for OnDestroy to remove it before the
    // component goes.
    rewardSubscription_ = SliderArrow::_OnGetReward.Add([this] { OnSliderReward(); });
    ShowProgress();
}

void ScavengingDay::OnDestroy() {
    // 0 means Start did not subscribe, as on a day outside the range.
    if (rewardSubscription_) SliderArrow::_OnGetReward.Remove(rewardSubscription_);
    rewardSubscription_ = 0;
}

void ScavengingDay::Update() {
    if (!running_ || GameConstants::isGameOver || !GameConstants::isGameStarted) return;
    GameManager* registry = GameManager::Instence.Get();
    if (!registry) return;
    Countdown* clock = countdown.Get();
    // Both tests are needed: a clock stopped with time left is not time-up, and hunger goes on.
    // Without a clock the day has only hunger.
    if (clock && clock->stop && clock->timeLeft < 0) TimeUp(*registry);
    else Hunger(*registry);
    ShowHealth();
    sinceAim_ += engine::Time::deltaTime;
    // sinceAim_ starts at 1e9, so the first frame of play aims at once instead of after half a
    // second.
    if (sinceAim_ >= kAimEvery) PointAtNearest(*registry);
}

void ScavengingDay::PointAtNearest(GameManager& registry) {
    sinceAim_ = 0;
    IntelligentDistanceCalculator* readout = registry.IntelligentDistance.Get();
    PlayerCharacterController* player = registry._vTPController.Get();
    if (!readout || !player) return;
    // Gathered on the first aim and then reused, which spares a walk over all components twice a
    // second. Spots inactive at that moment stay out of the list; if none was active, the next aim
    // looks again.
    if (spots_.empty())
        for (engine::Component* c : world().AllComponents())
            if (auto* spot = dynamic_cast<ScavengeSpot*>(c); spot && spot->gameObject().ActiveInHierarchy())
                spots_.emplace_back(spot);
    const engine::Vec3 at = player->transform().position();
    engine::GameObject* nearest = nullptr;
    float best = 0;
    for (const auto& h : spots_) {
        ScavengeSpot* spot = h.Get();
        if (!spot || spot->searched) continue;
        const engine::Vec3 d = spot->transform().position() - at;
        // Squared distance on the ground, height ignored: 3 along x and 4 along z give 25. Only
        // the order matters, so no root is taken.
        const float distance = d.x * d.x + d.z * d.z;
        if (!nearest || distance < best) {
            nearest = &spot->gameObject();
            best = distance;
        }
    }
    // Written only on a change. With all listed spots searched, nearest is null and the readout
    // loses its target.
    if (readout->targetDestination.Get() != nearest) readout->targetDestination.Reset(nearest);
}

void ScavengingDay::Hunger(GameManager& registry) {
    PlayerCharacterController* player = registry._vTPController.Get();
    if (!player || player->isDead || GameConstants::isGamePause) return;
    // A steady drain, not a string of hits: only the last bit goes through the damage path,
    // so death comes through the player's usual event.
    const float drain = hungerPerSecond * engine::Time::deltaTime;
    // Also turns away a zero frame time, a negative rate, which would heal, and a NaN.
    if (!(drain > 0)) return;
    // At 1 per second a 0.02 s frame takes 0.02: health 50 becomes 49.98, while health 0.01 goes
    // to TakeDamage.
    if (player->currentHealth > drain) player->currentHealth -= drain;
    else player->TakeDamage(drain);
}

// Entered again on later frames for as long as the clock stays stopped below zero, so it waits by
// returning. An open or pending revive is remembered in reviveSeen_; once it closes, the result's
// `no` flag tells a refusal from a grant.
void ScavengingDay::TimeUp(GameManager& registry) {
    // The countdown has already asked the result screen; its revive offer decides first.
    GameOverScript* result = registry._gameOverScript.Get();
    if (!result) {
        Log::Error("ScavengingDay: the registry has no _gameOverScript; time-up cannot end the day");
        running_ = false;
        return;
    }
    const bool offerOpen = registry.reviveDialog_UI && registry.reviveDialog_UI->ActiveInHierarchy();
    if (offerOpen || result->RevivePending()) {
        reviveSeen_ = true;
        return;
    }
    if (reviveSeen_ && !result->no) {
        // Cleared so that the next time-up is judged by its own offer.
        reviveSeen_ = false;
        Log::Info("revived: " + std::to_string(int(reviveSeconds)) + " more seconds");
        // countdown is set here, since Update calls this method only with a live clock.
        countdown->startTimer(reviveSeconds);
        return;
    }
    Log::Info("time is up: the day is lost");
    result->LevelFailed();
}

void ScavengingDay::Found(ScavengeSpot& spot) {
    // A find made after the end of the day is not counted, though its spot is already marked as
    // searched.
    if (!running_ || GameConstants::isGameOver) return;
    GameManager* registry = GameManager::Instence.Get();
    itemsFound += 1;
    ShowProgress();
    if (registry) Show(registry->garabageCollector_UI, true);
    PlayerCharacterController* player = registry ? registry->_vTPController.Get() : nullptr;
    if (spot.food > 0 && player && !player->isDead) player->AddHealth(spot.food);
    if (spot.valuable) {
        Show(bonus_Button, true);
        // The number lets a newer offer outlive an older timer. With bonusOffer 8 and valuable
        // finds at 0 s and 5 s, the first routine wakes at 8 s, sees offer 2 and leaves the
        // button; the second hides it at 13 s.
        StartRoutine(HideBonusLater(++bonusOfferNo_));
    }
    if (registry) PointAtNearest(*registry);
    // Equality rather than >=, because itemsFound rises by one here: with a target of 6, the sixth
    // find starts the completion and a seventh does not start it again.
    if (itemsFound == itemsToCollect) {
        TpsPlayerController* triggers = registry ? registry->_tpsPlayerContoller.Get() : nullptr;
        if (triggers) triggers->StartLevelCompleteDelay();
        else Log::Error("ScavengingDay: the registry has no _tpsPlayerContoller; the day cannot complete");
    }
}

void ScavengingDay::OpenBonus() {
    GameManager* registry = GameManager::Instence.Get();
    GarbageItems_UI* panel = registry ? registry->_garbageItemUIScript.Get() : nullptr;
    Show(bonus_Button, false);
    if (!panel) {
        Log::Error("ScavengingDay: the registry has no _garbageItemUIScript; no reward slider to open");
        return;
    }
    if (registry->garabageCollector_UI) registry->garabageCollector_UI->SetActive(true);
    panel->OpenSlidingDialog();
    // Set only once the dialog was asked to open, so a payout from a slider opened some other way
    // earns no bonus here.
    bonusPending_ = true;
}

void ScavengingDay::OnSliderReward() {
    // One bonus per opening through the button; the slider may announce a payout several times.
    if (!bonusPending_) return;
    bonusPending_ = false;
    // A missing entry counts as 0. With 100 saved and bonusCash 25, 125 is stored and "$125"
    // shown.
    const int cash = engine::Prefs::GetInt("cash", 0) + bonusCash;
    engine::Prefs::SetInt("cash", cash);
    GameManager* registry = GameManager::Instence.Get();
    if (registry && registry->cash_Text) registry->cash_Text->text = "$" + std::to_string(cash);
    Log::Info("bonus: " + std::to_string(bonusCash));
}

engine::Routine ScavengingDay::HideBonusLater(int offer) {
    co_await engine::WaitForSeconds{bonusOffer};
    if (offer == bonusOfferNo_) Show(bonus_Button, false);
}

void ScavengingDay::ShowProgress() {
    if (found_Text) found_Text->text = std::to_string(itemsFound) + "/" + std::to_string(itemsToCollect);
}

void ScavengingDay::ShowHealth() {
    GameManager* registry = GameManager::Instence.Get();
    PlayerCharacterController* player = registry ? registry->_vTPController.Get() : nullptr;
    if (!player || !health_Text) return;
    const int health = int(std::lround(player->currentHealth));
    // The text is rewritten only when the rounded value changes: 100 and 99.6 both show 100, 99.4
    // shows 99. shownHealth_ starts at -1 so that a first reading of 0 is written too.
    if (health == shownHealth_) return;
    shownHealth_ = health;
    health_Text->text = std::to_string(health);
}

using engine::TypeBuilder;
// The private bookkeeping is not registered. itemsToCollect is, but Start overwrites it on a
// scavenging day.
SKY_COMPONENT(ScavengingDay) {
    b.Field("countdown", &ScavengingDay::countdown);
    b.Field("found_UI", &ScavengingDay::found_UI);
    b.Field("found_Text", &ScavengingDay::found_Text);
    b.Field("health_Text", &ScavengingDay::health_Text);
    b.Field("bonus_Button", &ScavengingDay::bonus_Button);
    b.Field("hungerPerSecond", &ScavengingDay::hungerPerSecond);
    b.Field("reviveSeconds", &ScavengingDay::reviveSeconds);
    b.Field("bonusOffer", &ScavengingDay::bonusOffer);
    b.Field("bonusCash", &ScavengingDay::bonusCash);
    b.Field("itemsFound", &ScavengingDay::itemsFound);
    b.Field("itemsToCollect", &ScavengingDay::itemsToCollect);
    b.Op("OpenBonus", &ScavengingDay::OpenBonus);
}

}  // namespace game
