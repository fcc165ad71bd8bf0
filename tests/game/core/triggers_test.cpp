// Bag pick-ups in the triggers fixture: which tags count, the per-level completion rules, the
// readout moving on to a surviving enemy, and a level completing only once.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "game/ads/adverto_manager.h"
#include "game/cameras/intelligent_distance_calculator.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/level_constants.h"
#include "game/core/tps_player_controller.h"
#include "game/results/game_over_script.h"
#include "kit/ads/ads_service.h"
#include "kit/character/ai_character.h"
#include "tests/game/support/game_test.h"
#include "tests/support/test_world.h"

using engine::GameObject;
using engine::Prefs;
using game::GameConstants;
using game::TpsPlayerController;

namespace {

// Adds the steps these tests share to GameTest, which supplies the world pointer t. The helpers
// all go through t, so Boot must come first in each test and again after each TearDown and SetUp
// pair.
struct Triggers : test::GameTest {
    // The level is set before the scene is built and the unlocked level before the first frame, so
    // start-up code sees both. levelNo and the stored value live outside the world, which is why
    // the looping tests run TearDown and SetUp between cases.
    void Boot(int level) {
        GameConstants::levelNo = level;
        t = std::make_unique<test::TestWorld>("triggers_fixture");
        Prefs::SetInt("unlocklevel", level);
        t->Frames(1);
    }
    TpsPlayerController& player() { return *t->Find("Player")->GetComponent<TpsPlayerController>(); }
    game::IntelligentDistanceCalculator& readout() {
        return *t->Find("Readout")->GetComponent<game::IntelligentDistanceCalculator>();
    }
    GameObject* Enemy(int i) { return t->Find("Enemies/E" + std::to_string(i)); }
    // An empty set kills nobody, which the case tables use for a bag taken without a death before
    // it.
    void Kill(const std::set<int>& enemies) {
        for (int i : enemies) Enemy(i)->GetComponent<kit::AICharacter>()->Kill();
    }
    // Walks the player into an object's trigger.
    void Take(const std::string& name) {
        // Puts the player straight on the object, touching nothing on the way; the four frames let
        // the physics report the overlap and the pick-up respond.
        t->Find("Player")->transform().SetPosition(t->Find(name)->transform().position());
        t->Frames(4);
    }
};

TEST_F(Triggers, OnlyTheExactTagBagIsPickedUp) {
    Boot(1);
    Take("Upper");   // "Bag"
    Take("Longer");  // "bags"
    // Longer than the two-second wait of a completion, so one started by mistake would have landed
    // by now.
    t->Seconds(3);
    EXPECT_TRUE(t->Active("Upper"));
    EXPECT_TRUE(t->Active("Longer"));
    EXPECT_FALSE(player().CompletionPending());
    EXPECT_FALSE(GameConstants::levelComplete);

    // The counterpart: the same Take does pick up an object tagged exactly right, so the bags left
    // lying above were refused and not merely missed.
    Take("Bag1");
    EXPECT_FALSE(t->Active("Bag1"));
    EXPECT_TRUE(player().CompletionPending());
}

TEST_F(Triggers, InLevelsOneAndFiveTheFirstBagCompletesTwoSecondsLaterAndOnlyOnce) {
    for (int level : {1, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Boot(level);
        // The table counts from 0, so level 5 is paid from index 4.
        const int pay = game::LevelConstants::totalPenniesToCollect[size_t(level - 1)];
        Take("Bag1");  // enemies alive: they do not matter here
        t->Seconds(1);
        Take("Bag2");  // within the wait: no second routine
        EXPECT_FALSE(t->Active("Bag2"));
        EXPECT_EQ(player().RunningRoutines(), 1);
        // Each Take costs four frames, so about 1.9 s have passed since the first bag after this
        // step, and about 2.2 s after the 0.3 s below. The completion has to fall between the two.
        t->Seconds(0.8f);
        EXPECT_FALSE(GameConstants::levelComplete);
        t->Seconds(0.3f);
        ASSERT_TRUE(GameConstants::levelComplete);
        t->Seconds(4);  // the second bag's two seconds have long passed
        // A second completion would show here as level + 2, and in the next line as double pay.
        EXPECT_EQ(GameConstants::levelNo, level + 1);
        EXPECT_EQ(Prefs::GetInt("cash"), pay);
        EXPECT_EQ(Prefs::GetInt("unlocklevel"), level + 1);
        EXPECT_EQ(t->Text("Canvas/GameOver/Title"), "LeveL COMPLETE");
        TearDown();
        SetUp();
    }
}

// The wait runs on game time. The five seconds at scale 0 add nothing to it, and the 1 s before
// and 1.1 s after the pause together just pass the two seconds.
TEST_F(Triggers, PausingDuringTheWaitDelaysTheResultScreen) {
    Boot(1);
    Take("Bag1");
    t->Seconds(1);
    engine::Time::timeScale = 0;
    t->Seconds(5);
    EXPECT_FALSE(GameConstants::levelComplete);
    engine::Time::timeScale = 1;
    t->Seconds(1.1f);
    EXPECT_TRUE(GameConstants::levelComplete);
}

TEST_F(Triggers, ABagAfterTheLevelEndedCompletesNothing) {
    Boot(5);
    t->Find("Logic")->GetComponent<game::GameOverScript>()->LevelFailed();
    // Set to 1 so that the three seconds below are full game time, enough for a completion to
    // arrive if the bag had started one.
    engine::Time::timeScale = 1;
    Take("Bag1");
    // The bag still vanishes when touched; only the completion is held back.
    EXPECT_FALSE(t->Active("Bag1"));
    t->Seconds(3);
    EXPECT_FALSE(player().CompletionPending());
    EXPECT_FALSE(GameConstants::levelComplete);
    EXPECT_EQ(GameConstants::levelNo, 5);
}

// The rule is checked only at the moment a bag is taken: the count must equal 2 in level 2 or 3 in
// levels 3 and 4, with the level's enemies dead by then. A death afterwards triggers nothing, and
// one more bag overshoots the count.
TEST_F(Triggers, BagsCompleteLevelsTwoToFourOnlyWithTheExactCountAndTheirEnemiesDead) {
    struct Case {
        const char* what;
        int level;
        std::vector<std::set<int>> killBeforeBag;  // one entry per bag taken
        bool completes;
    } cases[] = {
        {"level 2, both dead", 2, {{1, 2}, {}}, true},
        {"level 2, enemy 2 dies after the second bag", 2, {{1}, {}, {2}}, false},  // no re-check, and 3 != 2
        {"level 2, one bag", 2, {{1, 2}}, false},
        {"level 3, all dead", 3, {{3}, {4, 5}, {}}, true},
        {"level 3, last enemy dies after the third bag", 3, {{3, 4}, {}, {}, {5}}, false},
        {"level 4, all dead", 4, {{6, 7, 8}, {}, {}}, true},
        {"level 4, two bags", 4, {{6, 7, 8}, {}}, false},
        {"level 6, bags count for nothing", 6, {{}, {}, {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(c.level);
        // Entry i is killed just before bag i + 1 is taken. In "level 3, all dead" enemy 3 dies,
        // bag 1 is taken, 4 and 5 die, and bags 2 and 3 follow, so the third bag finds everyone
        // dead.
        for (size_t i = 0; i < c.killBeforeBag.size(); ++i) {
            Kill(c.killBeforeBag[i]);
            Take("Bag" + std::to_string(i + 1));
            EXPECT_FALSE(t->Active("Bag" + std::to_string(i + 1)));
        }
        t->Seconds(2.2f);
        EXPECT_EQ(GameConstants::levelComplete, c.completes);
        // Outside levels 2 to 4 the bags still disappear but leave the counter at 0.
        const bool counts = c.level >= 2 && c.level <= 4;
        EXPECT_EQ(player().bags, counts ? int(c.killBeforeBag.size()) : 0);
        // Levels 3 and 4 log the count before each increment.
        for (size_t i = 0; i < c.killBeforeBag.size(); ++i)
            EXPECT_EQ(t->log().Has("bags" + std::to_string(i)), c.level == 3 || c.level == 4) << i;
        TearDown();
        SetUp();
    }
}

// The deaths come first and the bag second, because the readout is aimed again by the pick-up,
// according to who is dead at that moment. With nobody or everybody dead it keeps its target.
TEST_F(Triggers, ABagPointsTheReadoutAtASurvivingEnemy) {
    constexpr int kUnchanged = 0;  // the readout starts on enemy 0, which no rule names
    struct Case {
        int level;
        std::set<int> dead;
        int target;
    } cases[] = {
        {2, {2}, 1}, {2, {1}, 2}, {2, {}, kUnchanged}, {2, {1, 2}, kUnchanged},
        // Level 3: one dead moves along 3 -> 4 -> 5 -> 3; two dead leave the target alone.
        {3, {3}, 4}, {3, {5}, 3}, {3, {4}, 5}, {3, {3, 4}, kUnchanged}, {3, {3, 5}, kUnchanged},
        {3, {4, 5}, kUnchanged}, {3, {3, 4, 5}, kUnchanged}, {3, {}, kUnchanged},
        // Level 4: one dead moves along 6 -> 7 -> 8 -> 6; two dead point at the survivor.
        {4, {6}, 7}, {4, {7}, 8}, {4, {8}, 6}, {4, {6, 7}, 8}, {4, {7, 8}, 6}, {4, {6, 8}, 7},
        {4, {6, 7, 8}, kUnchanged}, {4, {}, kUnchanged},
    };
    for (const Case& c : cases) {
        std::string dead;
        for (int i : c.dead) {
            dead += ' ';
            dead += std::to_string(i);
        }
        SCOPED_TRACE("level " + std::to_string(c.level) + ", dead:" + dead);
        Boot(c.level);
        // Aimed at an enemy that no rule picks, so a target left alone can be told from one that
        // was chosen.
        readout().targetDestination.Reset(Enemy(kUnchanged));
        Kill(c.dead);
        Take("Bag1");
        EXPECT_EQ(readout().targetDestination.Get(), Enemy(c.target));
        TearDown();
        SetUp();
    }
}

}  // namespace
