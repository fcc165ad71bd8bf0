#pragma once
// Days 6 to 10 are scavenging days: the player searches bins and heaps across the city for the
// day's number of finds before time-up, while hunger eats at their health and food found in
// the rubbish gives it back. The day is won through the player's completion routine like any
// other; death fails it through the player's death event; time-up fails it unless a revive is
// granted, which puts `reviveSeconds` back on the clock. The distance readout points at the
// nearest spot not yet searched. Outside these days it does nothing.
#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace engine {
class Text;
}

namespace game {

class Countdown;
class GameManager;
class ScavengeSpot;

class ScavengingDay : public engine::Component {
public:
    static constexpr int kFirstDay = 6;
    static constexpr int kLastDay = 10;
    static bool IsScavengingDay(int level) { return level >= kFirstDay && level <= kLastDay; }

    engine::Handle<Countdown> countdown;
    engine::Handle<engine::GameObject> found_UI;      // the finds and health panel, shown in these days
    engine::Handle<engine::Text> found_Text;          // "2/6"
    engine::Handle<engine::Text> health_Text;         // the player's health, whole numbers
    engine::Handle<engine::GameObject> bonus_Button;  // offers the reward slider after a valuable find
    float hungerPerSecond = 1;  // health lost per second of play
    float reviveSeconds = 30;   // put back on the clock by a revive granted at time-up
    float bonusOffer = 8;       // seconds the bonus button stays after a valuable find
    int bonusCash = 25;         // a payout of the slider opened through the bonus button

    int itemsFound = 0;
    int itemsToCollect = 0;  // the day's entry of the item table; 0 outside scavenging days

    // A spot was searched for the first time.
    void Found(ScavengeSpot& spot);
    // The bonus button: opens the collected-items panel's reward slider.
    void OpenBonus();
    bool Running() const { return running_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PointAtNearest(GameManager& registry);
    void ShowProgress();
    void ShowHealth();
    void Hunger(GameManager& registry);
    void TimeUp(GameManager& registry);
    void OnSliderReward();
    engine::Routine HideBonusLater(int offer);

    bool running_ = false;
    bool reviveSeen_ = false;  // the revive was offered at this time-up
    bool bonusPending_ = false;
    int bonusOfferNo_ = 0;
    int shownHealth_ = -1;
    int rewardSubscription_ = 0;
    float sinceAim_ = 1e9f;
    std::vector<engine::Handle<ScavengeSpot>> spots_;  // the day's, gathered once it is played
};

}  // namespace game
