// The gameplay controller on the gameplay fixture scene: level set-up, the objective, the pause
// dialog, the stars, the clock, the loading hand-off and the advertising requests.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/device_clock.h"
#include "game/ads/adverto_manager.h"
#include "game/cameras/intelligent_distance_calculator.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_script.h"
#include "game/core/level_constants.h"
#include "game/menus/loading_script.h"
#include "tests/game/core/gameplay_fixture.h"

using namespace engine;
using game::GameConstants;
using game::LevelConstants;

namespace {

using Gameplay = test::GameplayFixture;

// Probes Enemy0 to Enemy17, which covers the highest index the level table below names. A set is
// returned so that a whole level can be compared at once: a missing enemy and an extra one both
// fail the check.
std::set<int> ActiveEnemies(test::TestWorld& t) {
    std::set<int> on;
    for (int i = 0; i < 18; ++i)
        if (t.Active("Enemies/Enemy" + std::to_string(i))) on.insert(i);
    return on;
}

std::string ReadoutTarget(test::TestWorld& t) {
    auto* d = t.Find("Readout")->GetComponent<game::IntelligentDistanceCalculator>();
    return d->targetDestination ? d->targetDestination->name : "<none>";
}

}  // namespace

// Boot has not run a frame yet, so the checks up to the wake-up describe what exactly one frame
// has done.
TEST_F(Gameplay, TheFirstFrameSetsTheChosenLevelUp) {
    auto t = Boot(3);
    // Stored after the scene is loaded but before its first frame, so "$10" below shows that the
    // label is filled from the stored cash no earlier than that frame.
    Prefs::SetInt("cash", 10);
    t->Frames(1);
    // Compares all ten levels with i == 3, so a second level left on fails as surely as the third
    // being off.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(t->Active("Levels/Level" + std::to_string(i)), i == 3) << "level " << i;
    EXPECT_EQ(Play(*t)->currentLevel_No, 3);
    EXPECT_EQ(t->Text("Canvas/DayText"), "Day 3");
    // The table counts from 0, so level 3 has its objective at index 2.
    EXPECT_EQ(t->Text("Canvas/ObjectiveDialog/ObjectiveText"), LevelConstants::levelObjective[2]);
    EXPECT_EQ(t->Text("Canvas/CashText"), "$10");
    Transform& player = t->Find("Player")->transform();
    Transform& spawn = t->Find("SpawnPoints/Spawn3")->transform();
    EXPECT_NEAR(Distance(player.position(), spawn.position()), 0, 0.02f);
    EXPECT_NEAR(FacingYaw(player), 60, 0.01f);
    EXPECT_FALSE(t->Active("Canvas/PlayerUI"));
    EXPECT_TRUE(t->Find("WakeUp")->GetComponent<Animation>()->IsPlaying("gameplay_wakeup"));

    // The objective and the pause button wait out the wake-up.
    t->Seconds(3.9f);
    // Just over 3.9 s have passed here, and the next 0.2 s take it beyond 4.1. The dialog must
    // therefore appear between the two, which is what lets ToObjective wait 4.1 s and find it up.
    EXPECT_FALSE(t->Active("Canvas/ObjectiveDialog"));
    EXPECT_FALSE(t->Active("Canvas/PauseButton"));
    t->Seconds(0.2f);
    EXPECT_TRUE(t->Active("Canvas/ObjectiveDialog"));
    EXPECT_TRUE(t->Active("Canvas/PauseButton"));
    // Showing the objective does not start play; that waits for the click on Ok, which the next
    // test makes.
    EXPECT_FALSE(GameConstants::isGameStarted);
}

// The expected target is the lowest-numbered enemy of the level's set: level 4 switches on 6, 7
// and 8 and aims the readout at Enemy6. Levels 7 and 10 switch on none and leave the readout
// alone.
TEST_F(Gameplay, ConfirmingTheObjectiveStartsPlayWithTheLevelsEnemies) {
    struct Case {
        int level;
        std::set<int> enemies;
        const char* target;
    } cases[] = {
        {1, {0}, "Enemy0"},
        {2, {1, 2}, "Enemy1"},
        {3, {3, 4, 5}, "Enemy3"},
        {4, {6, 7, 8}, "Enemy6"},
        {5, {9, 10, 11, 12, 13, 14, 15, 16, 17}, "Enemy9"},
        {7, {}, "SceneTarget"},  // the readout keeps what the scene gave it
        {10, {}, "SceneTarget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Boot sets only levelNo among these statics. Without the reset, isGameStarted would still
        // be true from the round before, and the check on it further down could pass without the
        // click having done anything.
        GameConstants::ResetForTests();
        auto t = Boot(c.level);
        ToObjective(*t);
        ASSERT_TRUE(t->Click("Canvas/ObjectiveDialog/Ok"));
        EXPECT_FALSE(t->Active("Canvas/ObjectiveDialog"));
        EXPECT_TRUE(t->Active("Canvas/PlayerUI"));
        EXPECT_TRUE(GameConstants::isGameStarted);
        // Compares the full set, so an enemy of another level that is on by mistake fails here
        // too.
        EXPECT_EQ(ActiveEnemies(*t), c.enemies);
        EXPECT_EQ(ReadoutTarget(*t), c.target);
    }
}

// Ok runs the same set-up each time it is pressed, in the middle of play as well as at the start.
// This pins down what that does to an enemy already removed and to a readout that has moved on.
TEST_F(Gameplay, ConfirmingAgainBringsTheLevelsFirstEnemyBack) {
    auto t = Boot(2);
    ToObjective(*t);
    ASSERT_TRUE(t->Click("Canvas/ObjectiveDialog/Ok"));
    // Enemy 1 dies and is taken away; the readout moves on to enemy 2.
    t->Find("Enemies/Enemy1")->SetActive(false);
    // The target is moved by hand, so the return to Enemy1 below can only come from the second
    // confirmation.
    t->Find("Readout")->GetComponent<game::IntelligentDistanceCalculator>()->targetDestination.Reset(
        t->Find("Enemies/Enemy2"));
    t->Frames(1);

    ASSERT_TRUE(t->Click("Canvas/PlayerUI/ObjectiveButton"));
    EXPECT_TRUE(t->Active("Canvas/ObjectiveDialog"));
    EXPECT_FALSE(t->Active("Canvas/PlayerUI"));
    ASSERT_TRUE(t->Click("Canvas/ObjectiveDialog/Ok"));
    // Enemy 1 was switched off above and is on again; enemy 2 was never touched and must stay on.
    EXPECT_EQ(ActiveEnemies(*t), (std::set<int>{1, 2}));
    EXPECT_EQ(ReadoutTarget(*t), "Enemy1");
}

// At level 1 the level's own objective and the first one are the same text, so levels 6 and 10 are
// the ones that tell them apart.
TEST_F(Gameplay, TheObjectiveButtonAlwaysShowsTheFirstObjective) {
    for (int level : {1, 6, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameConstants::ResetForTests();
        auto t = Boot(level);
        ToObjective(*t);
        EXPECT_EQ(t->Text("Canvas/ObjectiveDialog/ObjectiveText"), LevelConstants::levelObjective[size_t(level - 1)]);
        ASSERT_TRUE(t->Click("Canvas/ObjectiveDialog/Ok"));
        Pause(*t);  // the objective button also ends a pause's time scale
        ASSERT_TRUE(t->Click("Canvas/PlayerUI/ObjectiveButton"));
        EXPECT_EQ(t->Text("Canvas/ObjectiveDialog/ObjectiveText"), LevelConstants::levelObjective[0]);
        EXPECT_EQ(Time::timeScale, 1.f);
    }
}

// Takes the values on both sides of 1..10 and a negative one. With tables that count from 0, level
// 0 would read index -1 and level 11 index 10, so the set-up has to stop before any lookup.
TEST_F(Gameplay, ALevelOutsideTheTablesSetsNothingUp) {
    for (int level : {0, 11, -2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto t = Boot(level);
        // Longer than the 4.1 s after which a valid level shows its objective, so a dialog missing
        // below is really absent and not just late.
        t->Seconds(4.5f);
        EXPECT_TRUE(t->log().Has("levelNo " + std::to_string(level) + " is outside 1..10"));
        for (int i = 1; i <= 10; ++i) EXPECT_FALSE(t->Active("Levels/Level" + std::to_string(i)));
        EXPECT_EQ(t->Text("Canvas/DayText"), "Day ?");
        EXPECT_FALSE(t->Active("Canvas/ObjectiveDialog"));
        EXPECT_EQ(t->Text("Canvas/TimeText"), "07:05:09");  // the clock still runs
    }
}

TEST_F(Gameplay, PauseHoldsTheGameAndResumeLetsItGo) {
    auto t = Started(1);
    ASSERT_TRUE(t->Active("Canvas/PauseHint"));
    // The second round shows that a resume leaves everything in a state that can be paused and
    // resumed again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Pause(*t);
        // The scale is tiny but not zero: a real second still moves game time on by a millisecond.
        EXPECT_FLOAT_EQ(Time::timeScale, 0.001f);
        EXPECT_TRUE(GameConstants::isGamePause);
        EXPECT_TRUE(t->Active("Canvas/PauseDialog"));
        EXPECT_FALSE(t->Active("Canvas/PauseHint"));
        ASSERT_TRUE(t->Click("Canvas/PauseDialog/Resume"));
        EXPECT_EQ(Time::timeScale, 1.f);
        EXPECT_FALSE(GameConstants::isGamePause);
        EXPECT_FALSE(t->Active("Canvas/PauseDialog"));
    }
    // The death handler only lets go of the pause flag.
    Pause(*t);
    // Calls the handler directly on a paused game. The time scale and the dialog keep their paused
    // state, and that is also why the Exit button can still be clicked afterwards.
    Play(*t)->OnPlayer_Death_Change();
    EXPECT_FALSE(GameConstants::isGamePause);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.001f);
    EXPECT_TRUE(t->Active("Canvas/PauseDialog"));

    ASSERT_TRUE(t->Click("Canvas/PauseDialog/Exit"));
    EXPECT_TRUE(Application::QuitRequested());
}

// The steps share one world and run in order: two resumes before the tutorial is done, one just
// after Done is clicked, and one more to show that the hint stays away from then on.
TEST_F(Gameplay, ResumeShowsTheInventoryHintUntilTheTutorialIsFinished) {
    auto t = Started(1);
    struct Step {
        bool finishFirst;
        bool hint;
    } steps[] = {{false, true}, {false, true}, {true, false}, {false, false}};
    for (const Step& s : steps) {
        if (s.finishFirst) {
            ASSERT_TRUE(t->Click("Canvas/InventoryHint/Done"));
            EXPECT_EQ(Prefs::GetInt("playerfirsttime"), 1);
        }
        // Hidden by hand before each pause, so a hint seen after the resume was put up by that
        // resume and is not left over from the step before.
        t->Find("Canvas/InventoryHint")->SetActive(false);
        Pause(*t);
        ASSERT_TRUE(t->Click("Canvas/PauseDialog/Resume"));
        EXPECT_EQ(t->Active("Canvas/InventoryHint"), s.hint);
        if (s.hint) {
            // The default of -1 tells a key that was never written from one stored as 0.
            EXPECT_EQ(Prefs::GetInt("playerfirsttime", -1), -1) << "a resume stores nothing";
        }
    }
}

TEST_F(Gameplay, PoliceStarsLightOneByOneAndGoOutTogether) {
    auto t = Started(1);
    game::GamePlayScript* gp = Play(*t);
    // Draws the row as text, left to right, so two lit stars read "**." and a failure shows at
    // once which star is wrong.
    auto lit = [&] {
        std::string s;
        for (int i = 0; i < 3; ++i) s += t->Active("Canvas/Stars/Star" + std::to_string(i)) ? '*' : '.';
        return s;
    };
    // Five calls for three stars: the last two must change nothing, and activeStarts has to stop
    // at 3 so that it never counts past the row.
    const char* after[] = {"*..", "**.", "***", "***", "***"};
    for (const char* want : after) {
        gp->ActicePoliceStars();
        EXPECT_EQ(lit(), want);
    }
    EXPECT_EQ(gp->activeStarts, 3);
    gp->ResetPoliceStars();
    EXPECT_EQ(lit(), "...");
    EXPECT_EQ(gp->activeStarts, 0);
    // After the reset the lighting starts from the first star again, which needs the counter
    // cleared as well as the pictures.
    gp->ActicePoliceStars();
    EXPECT_EQ(lit(), "*..");
}

// Both buttons must undo the pause and the end-of-level flags before the next scene loads, since
// these are statics that outlive the scene. Restart keeps level 4, while MainMenu sets levelNo to
// 0.
TEST_F(Gameplay, RestartAndMainMenuHandTheirSceneToTheLoadingPanel) {
    struct Case {
        const char* button;
        bool panelUp;  // the panel is already showing when the button is pressed
        const char* scene;
        int levelNo;
    } cases[] = {
        {"Canvas/PauseDialog/Restart", false, "GamePlay", 4},
        {"Canvas/PauseDialog/Restart", true, "GamePlay", 4},
        {"Canvas/PauseDialog/MainMenu", false, "MainMenu", 0},
        {"Canvas/PauseDialog/MainMenu", true, "MainMenu", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.panelUp ? ", panel up" : ""));
        GameConstants::ResetForTests();
        auto t = Started(4);
        Pause(*t);
        // Raised by hand, so that finding them false after the click proves the button cleared
        // them.
        GameConstants::isGameOver = GameConstants::levelComplete = true;
        // With the panel already active, showing it is no change of state. A hand-over that relied
        // on the panel being switched on would be missed in these cases.
        if (c.panelUp) t->Find("Canvas/Loading")->SetActive(true);
        ASSERT_TRUE(t->Click(c.button));

        EXPECT_EQ(GameConstants::levelNo, c.levelNo);
        EXPECT_FALSE(GameConstants::isGameOver);
        EXPECT_FALSE(GameConstants::levelComplete);
        EXPECT_FALSE(GameConstants::isGamePause);
        EXPECT_EQ(Time::timeScale, 1.f);
        EXPECT_FALSE(t->Active("Canvas/PlayerUI"));
        EXPECT_TRUE(t->Active("Canvas/Loading"));
        auto* loading = t->Find("Canvas/Loading")->GetComponent<game::LoadingScript>();
        EXPECT_EQ(loading->SceneName, c.scene);
        EXPECT_TRUE(loading->HasHandOver()) << "the panel must take this scene for this showing";
    }
}

TEST_F(Gameplay, TheClockTicksOncePerSecondAndHoldsWhilePaused) {
    auto t = Started(1);
    // A new time of day every frame: the label shows the one of the frame it was written in.
    int frame = 0;
    // Reads the frame number as a count of seconds, so frame 75 gives 00:01:15. Neighbouring
    // frames thus never share a time, and a label written in any frame differs from the one before
    // it.
    auto pinned = [](int f) { return TimeOfDay{f / 3600 % 24, f / 60 % 60, f % 60}; };
    // Runs frames one at a time and returns the numbers of those in which the label changed. The
    // frame counter lives outside the lambda, so the numbers run on from one call to the next and
    // can be subtracted across calls.
    auto run = [&](int frames) {
        std::vector<int> changes;
        for (int i = 0; i < frames; ++i, ++frame) {
            // Pinned before the frame runs, so a label written during the frame must show this
            // time and not an earlier one.
            DeviceClock::Pin(pinned(frame));
            std::string before = t->Text("Canvas/TimeText");
            t->Frames(1);
            std::string now = t->Text("Canvas/TimeText");
            if (now == before) continue;
            changes.push_back(frame);
            TimeOfDay p = pinned(frame);
            EXPECT_EQ(now, game::FormatClock(p.hours, p.minutes, p.seconds));
        }
        return changes;
    };
    std::vector<int> play = run(5 * 60);
    // Five seconds hold about five ticks; where the first one falls depends on how far the clock
    // had got during Started, so four are enough.
    ASSERT_GE(play.size(), 4u);
    // Adding up frame times can land a tick one frame early or late, hence 59 to 61 frames between
    // changes.
    for (size_t i = 1; i < play.size(); ++i) EXPECT_NEAR(play[i] - play[i - 1], 60, 1) << "change " << i;
    EXPECT_EQ(game::FormatClock(7, 5, 9), "07:05:09");

    Pause(*t);
    // At a scale of 0.001 these 300 frames amount to only 0.005 s of game time, far short of a
    // tick.
    EXPECT_TRUE(run(5 * 60).empty()) << "the label holds while paused";
    ASSERT_TRUE(t->Click("Canvas/PauseDialog/Resume"));
    const int resumedAt = frame;
    std::vector<int> resumed = run(62);
    ASSERT_FALSE(resumed.empty());
    EXPECT_LE(resumed[0] - resumedAt, 61) << "it ticks again within a second of play";
}

TEST_F(Gameplay, AdvertisingRequestsFollowThePlay) {
    using game::AdvertoManager;
    auto t = Boot(1);
    const std::string go = AdvertoManager::interstitial_GO, mm = AdvertoManager::interstitial_MM;
    // The checks below tell the two placements apart by their ids alone, so the ids must differ
    // and must not be blank.
    ASSERT_FALSE(go.empty());
    ASSERT_NE(go, mm);
    using List = std::vector<std::string>;
    // No frame has run since Boot, so these three requests come from loading the scene, in this
    // order.
    EXPECT_EQ(AdRequests(*t), (List{"SetBannerVisibility(" + AdvertoManager::bannerAd_Id + ", False)",
                                    "RequestRewardedVideo(" + AdvertoManager::RewardedVideo_ID + ")",
                                    "RequestInterstitial(" + go + ")"}));
    EXPECT_FALSE(GameConstants::isGameStarted);
    ToObjective(*t);
    ASSERT_TRUE(t->Click("Canvas/ObjectiveDialog/Ok"));

    // What each button asks of the ads layer, and nothing else.
    auto during = [&](auto action) {
        // Remembers how many requests were logged and returns those added after that, so earlier
        // ones need no clearing.
        size_t before = AdRequests(*t).size();
        action();
        List all = AdRequests(*t);
        return List(all.begin() + long(before), all.end());
    };
    EXPECT_EQ(during([&] { Pause(*t); }), (List{"ShowInterstitial(" + go + ")"}));
    // An ASSERT inside the lambda leaves only the lambda; after a failed click the list is still
    // compared and fails as well.
    EXPECT_EQ(during([&] { ASSERT_TRUE(t->Click("Canvas/PauseDialog/Resume")); }),
              (List{"RequestInterstitial(" + go + ")"}));
    // Paused outside the measurement, so its ShowInterstitial does not count towards what MainMenu
    // asks for.
    Pause(*t);
    EXPECT_EQ(during([&] { ASSERT_TRUE(t->Click("Canvas/PauseDialog/MainMenu")); }),
              (List{"SetBannerVisibility(" + AdvertoManager::bannerAd_Id + ", True)", "RequestInterstitial(" + mm + ")"}));
}
