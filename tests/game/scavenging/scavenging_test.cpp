// Scavenging days in their fixture: which days run, finds counted once up to the day's number
// and completing it, hunger and food, what time-up does with and without a revive, the bonus
// offer of a valuable find, and the closing screen after the last day.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/prefs.h"
#include "game/cameras/intelligent_distance_calculator.h"
#include "game/core/countdown.h"
#include "game/core/game_constants.h"
#include "game/core/player_character_controller.h"
#include "game/menus/garbage_item_container.h"
#include "game/results/game_over_script.h"
#include "game/results/slider_arrow.h"
#include "game/scavenging/scavenge_spot.h"
#include "game/scavenging/scavenging_day.h"
#include "kit/character/inventory.h"
#include "tests/game/support/game_test.h"
#include "tests/support/test_world.h"

using engine::Prefs;
using game::GameConstants;

namespace {

struct Scavenging : test::GameTest {
    // Booted for `level`, first frame run; `started` as if the objective had been confirmed.
    void Boot(int level, bool started = true) {
        GameConstants::levelNo = level;
        t = std::make_unique<test::TestWorld>("scavenging_fixture");
        Prefs::SetInt("cash", 100);
        t->Frames(1);
        GameConstants::isGameStarted = started;
    }
    game::ScavengingDay& day() { return *t->Find("Day")->GetComponent<game::ScavengingDay>(); }
    game::ScavengeSpot& spot(int i) { return *t->Find("Bins/Bin" + std::to_string(i))->GetComponent<game::ScavengeSpot>(); }
    game::PlayerCharacterController& player() { return *t->Find("Player")->GetComponent<game::PlayerCharacterController>(); }
    game::Countdown& clock() { return *t->Find("Timer")->GetComponent<game::Countdown>(); }
    game::GameOverScript& result() { return *t->Find("Logic")->GetComponent<game::GameOverScript>(); }
    void SearchFirst(int n) {
        for (int i = 1; i <= n; ++i) spot(i).Search();
    }
    // Runs the clock down to just before time-up and past it.
    void RunOutOfTime() {
        clock().timeLeft = 0.2f;
        t->Seconds(0.5f);
    }
};

TEST_F(Scavenging, RunsInDaysSixToTenWithTheirNumberOfFinds) {
    struct Case {
        int level;
        bool running;
        int toCollect;
    } cases[] = {{1, false, 0}, {5, false, 0}, {6, true, 6}, {7, true, 6}, {8, true, 7}, {9, true, 7}, {10, true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.level));
        Boot(c.level);
        EXPECT_EQ(day().Running(), c.running);
        EXPECT_EQ(day().itemsToCollect, c.toCollect);
        EXPECT_EQ(t->Active("Canvas/Found"), c.running);
        if (c.running) {
            EXPECT_EQ(t->Text("Canvas/Found/Count"), "0/" + std::to_string(c.toCollect));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Scavenging, TheDaysNumberOfFindsCompletesItTwoSecondsLaterAndASpotCountsOnce) {
    Boot(6);
    SearchFirst(5);
    spot(5).Search();  // searched already: nothing more
    EXPECT_EQ(day().itemsFound, 5);
    EXPECT_EQ(t->Text("Canvas/Found/Count"), "5/6");
    EXPECT_TRUE(t->Active("Canvas/Garbage"));  // the last find is on the collected-items panel
    EXPECT_EQ(t->Text("Canvas/Garbage/ItemText"), "Find 5");
    auto* inventory = t->Find("Player")->GetComponent<kit::Inventory>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->Count(5), 1);
    t->Seconds(3);
    EXPECT_FALSE(GameConstants::levelComplete);

    spot(6).Search();
    t->Seconds(1.9f);
    EXPECT_FALSE(GameConstants::levelComplete);
    t->Seconds(0.2f);
    EXPECT_TRUE(GameConstants::levelComplete);
    EXPECT_EQ(GameConstants::levelNo, 7);
    EXPECT_EQ(Prefs::GetInt("cash"), 100 + 70);
    EXPECT_TRUE(t->Active("Canvas/GameOver/Next"));  // day 7 follows
}

TEST_F(Scavenging, TheReadoutPointsAtTheNearestSpotNotYetSearched) {
    Boot(10);
    auto target = [&] {
        engine::GameObject* o = t->Find("Readout")->GetComponent<game::IntelligentDistanceCalculator>()->targetDestination.Get();
        return o ? o->name : std::string("none");
    };
    t->Frames(2);
    EXPECT_EQ(target(), "Bin1");  // 3 m away, the nearest
    spot(1).Search();
    EXPECT_EQ(target(), "Bin2");
    t->Find("Player")->transform().SetPosition({24, 0, 0});
    t->Seconds(0.6f);
    EXPECT_EQ(target(), "Bin8");
    SearchFirst(8);
    EXPECT_EQ(target(), "none");
}

TEST_F(Scavenging, OutsideTheScavengingDaysFindsHungerAndTimeUpChangeNothing) {
    Boot(3);
    SearchFirst(8);
    EXPECT_EQ(day().itemsFound, 0);
    t->Seconds(3);
    EXPECT_FALSE(GameConstants::levelComplete);
    EXPECT_FLOAT_EQ(player().currentHealth, 100);
    RunOutOfTime();
    t->Seconds(1);
    EXPECT_FALSE(GameConstants::isGameOver);  // play goes on with the countdown stopped
}

TEST_F(Scavenging, HungerDrainsHealthWhilePlayedFoodGivesItBackAndStarvingFailsTheDay) {
    Boot(7, false);
    t->Seconds(2);
    EXPECT_FLOAT_EQ(player().currentHealth, 100);  // not before the objective is confirmed

    GameConstants::isGameStarted = true;
    t->Seconds(5);
    EXPECT_NEAR(player().currentHealth, 90, 0.2f);  // 2 a second in the fixture
    EXPECT_EQ(t->Text("Canvas/Found/Health"), "90");

    GameConstants::isGamePause = true;
    t->Seconds(3);
    EXPECT_NEAR(player().currentHealth, 90, 0.2f);
    GameConstants::isGamePause = false;

    spot(2).Search();  // food: 30, up to the maximum of 100
    EXPECT_FLOAT_EQ(player().currentHealth, 100);
    player().currentHealth = 50;
    spot(1).Search();  // not food
    EXPECT_FLOAT_EQ(player().currentHealth, 50);

    t->Seconds(26);
    EXPECT_TRUE(player().isDead);
    EXPECT_TRUE(GameConstants::levelFailed);
    EXPECT_EQ(GameConstants::levelNo, 7);
}

TEST_F(Scavenging, TimeUpFailsTheDayUnlessARevivePaysOutWhichGivesTimeBack) {
    // No video ready: the revive check offers nothing and the day is lost at once.
    Boot(8);
    RunOutOfTime();
    EXPECT_TRUE(GameConstants::levelFailed);
    EXPECT_FALSE(t->Active("Canvas/Revive"));
    TearDown();
    SetUp();

    // Offered and refused: lost.
    Boot(8);
    GameConstants::videoIsLoaded = true;
    player().currentHealth = 60;
    RunOutOfTime();
    EXPECT_TRUE(t->Active("Canvas/Revive"));
    t->Seconds(0.01f);  // the offer's slow motion: nothing is decided while it is open
    EXPECT_FALSE(GameConstants::isGameOver);
    EXPECT_TRUE(t->Click("Canvas/Revive/No"));
    t->Frames(2);
    EXPECT_TRUE(GameConstants::levelFailed);
    TearDown();
    SetUp();

    // Offered and paid out: the clock runs again from the revive's seconds.
    Boot(8);
    GameConstants::videoIsLoaded = true;
    player().currentHealth = 60;
    RunOutOfTime();
    EXPECT_TRUE(t->Click("Canvas/Revive/Yes"));
    t->Frames(2);
    EXPECT_FALSE(GameConstants::isGameOver);  // the video is playing
    result().GetEnergy();
    t->Frames(2);
    EXPECT_FALSE(GameConstants::isGameOver);
    EXPECT_FALSE(clock().stop);
    EXPECT_NEAR(clock().timeLeft, 20, 0.1f);
    // A second time-up has no video left to offer: lost.
    player().currentHealth = 100;
    RunOutOfTime();
    EXPECT_TRUE(GameConstants::levelFailed);
}

TEST_F(Scavenging, AValuableFindOffersTheSliderForAWhileAndItsPayoutAddsTheBonusOnce) {
    Boot(9);
    spot(1).Search();
    EXPECT_FALSE(t->Active("Canvas/Bonus"));
    spot(3).Search();
    EXPECT_TRUE(t->Active("Canvas/Bonus"));
    t->Seconds(5.2f);
    EXPECT_FALSE(t->Active("Canvas/Bonus"));  // the offer lapses

    spot(4).Search();
    game::SliderArrow::_OnGetReward.Announce();  // a payout nobody asked for through the button
    EXPECT_EQ(Prefs::GetInt("cash"), 100);
    auto* bonus = t->Find("Bins/Bin4")->GetComponent<game::ScavengeSpot>();
    bonus->valuable = true;
    bonus->searched = false;
    bonus->Search();
    ASSERT_TRUE(t->Click("Canvas/Bonus"));
    t->Frames(1);
    EXPECT_TRUE(t->Active("Canvas/Garbage/Slider"));
    EXPECT_FALSE(t->Active("Canvas/Bonus"));
    game::SliderArrow::_OnGetReward.Announce();
    game::SliderArrow::_OnGetReward.Announce();  // a green stop may announce more than once
    EXPECT_EQ(Prefs::GetInt("cash"), 125);
    EXPECT_EQ(t->Text("Canvas/PlayerUI/Cash"), "$125");
}

TEST_F(Scavenging, WinningTheLastDayShowsTheClosingScreenAndNoNext) {
    for (int level : {9, 10}) {
        SCOPED_TRACE("day " + std::to_string(level));
        Boot(level);
        result().LevelComplete();
        t->Frames(2);
        EXPECT_EQ(t->Active("Canvas/Closing"), level == 10);
        EXPECT_EQ(t->Active("Canvas/GameOver/Next"), level != 10);
        if (level == 10) {
            EXPECT_EQ(t->Text("Canvas/Closing/Cash"), "$190");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Scavenging, TheSceneLosesItsSliderSubscriptionWithTheDay) {
    const int before = game::SliderArrow::_OnGetReward.SubscriberCount();
    Boot(6);
    EXPECT_EQ(game::SliderArrow::_OnGetReward.SubscriberCount(), before + 1);
    t.reset();
    EXPECT_EQ(game::SliderArrow::_OnGetReward.SubscriberCount(), before);
}

}  // namespace
