// The result screen in its fixture scene: completion and failure, the rating counter, the three
// ways out, and the revive offer with its rewarded video.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/open_url.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/adverto_manager.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/player_character_controller.h"
#include "game/menus/loading_script.h"
#include "game/results/game_over_script.h"
#include "kit/ads/ads_service.h"
#include "tests/game/support/game_test.h"
#include "tests/support/test_world.h"

using engine::Prefs;
using engine::Time;
using game::GameConstants;
using game::GameOverScript;

namespace {

// Boots a fixture scene per case, ends the level or offers the revive by calling the screen's
// methods, clicks its buttons, and compares the outcome with the expected panel, prefs and static
// flags. Boot sets up a case; screen() and player() look their components up afresh and so need a
// booted world. Much of the state lives in process-wide statics such as GameConstants and
// Time::timeScale, not in the scene. Tests that loop over cases therefore call TearDown and SetUp
// at the end of a pass, while the rating test keeps one world so that its counter carries over.
struct ResultScreen : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;
    std::vector<std::string> opened;
    engine::UrlOpener previousOpener;

    void SetUp() override {
        test::ResetGameState();
        // The opener records URLs in place of opening them, and returning true reports success to
        // the caller. It captures this fixture, so TearDown has to put the previous opener back
        // before the fixture goes away.
        previousOpener = engine::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The world goes first, so whatever its objects do while being destroyed still meets the
        // recording opener and comes before the static resets below.
        t.reset();
        engine::SetUrlOpener(previousOpener);
        kit::AdsService::Reset();
        game::AdvertoManager::ResetForTests();
        GameConstants::ResetForTests();
    }

    // The fixture at the given level, after its first frame; prefs as given (absent: unset).
    void Boot(int level, std::optional<int> cash = {}, std::optional<int> unlock = {}) {
        // The level number is in place before the scene is built, and the prefs are written before
        // the first frame, so code run in that frame finds both.
        GameConstants::levelNo = level;
        t = std::make_unique<test::TestWorld>("results_fixture");
        if (cash) Prefs::SetInt("cash", *cash);
        if (unlock) Prefs::SetInt("unlocklevel", *unlock);
        t->Frames(1);
    }
    GameOverScript& screen() { return *t->Find("Logic")->GetComponent<GameOverScript>(); }
    game::PlayerCharacterController& player() {
        return *t->Find("Player")->GetComponent<game::PlayerCharacterController>();
    }
    std::vector<std::string> RateLines() const {
        std::vector<std::string> lines;
        // Asking rfind to start at position 0 makes it a prefix test: a line with "rate: " further
        // along does not count.
        for (const auto& line : t->log().Lines())
            if (line.text.rfind("rate: ", 0) == 0) lines.push_back(line.text);
        return lines;
    }
    std::string JinglePlaying() {
        auto* source = t->Find("Sound/GameOver")->GetComponent<engine::AudioSource>();
        // A stopped source or one without a clip gives an empty string, so a missing jingle fails
        // the comparison instead of dereferencing null.
        return source->IsPlaying() && source->Clip() ? source->Clip()->name : "";
    }
    // The panel of a finished level as the player sees it.
    void ExpectResultPanel(const char* title) {
        EXPECT_TRUE(GameConstants::isGameOver);
        // The end of a level slows time to 0.01. The revive offer uses 0.001, so the two states
        // can be told apart by the scale alone.
        EXPECT_FLOAT_EQ(Time::timeScale, 0.01f);
        EXPECT_EQ(t->Text("Canvas/GameOver/Title"), title);
        EXPECT_TRUE(t->Active("Canvas/GameOver"));
        for (const char* hidden : {"Canvas/PlayerUI", "Canvas/MotrixAction", "Canvas/Pause", "Canvas/Garbage"})
            EXPECT_FALSE(t->Active(hidden)) << hidden;
    }
};

namespace {
// The result panel's buttons that show sit side by side round the panel's centre, the scene's
// gap between each two, whether Next is among them or not.
void ExpectButtonsCentredWithoutAGap() {
    // Collects the rectangles of the active buttons, orders them from left to right, then measures
    // the row's midpoint and the space between neighbours. It needs at least one button showing,
    // since front() and back() are read without a check.
    std::vector<engine::Rect> shown;
    for (const char* name : {"MainMenu", "Restart", "Next"}) {
        engine::GameObject* o = engine::World::Current()->FindAny(std::string("Canvas/GameOver/") + name);
        // ASSERT leaves this helper only, not the test that called it.
        ASSERT_NE(o, nullptr) << name;
        if (o->ActiveSelf()) shown.push_back(engine::WorldRectOf(*o));
    }
    std::sort(shown.begin(), shown.end(), [](auto& a, auto& b) { return a.x < b.x; });
    const engine::Rect panel = engine::WorldRectOf(*engine::World::Current()->FindAny("Canvas/GameOver"));
    const float middle = panel.x + panel.width / 2;
    // Half of the left edge plus the right edge is the row's middle. Two buttons 100 wide at x 0
    // and 340 give (0 + 340 + 100) / 2 = 220, and the gap below is 340 - (0 + 100) = 240.
    EXPECT_NEAR((shown.front().x + shown.back().x + shown.back().width) / 2, middle, 0.5f);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_NEAR(shown[i].x - (shown[i - 1].x + shown[i - 1].width), 240, 0.5f) << "gap " << i;
}
}  // namespace

// The payout differs per level, so a row's cashAfter is its cash plus that level's amount: 100 +
// 60 = 160 for level 4. The unlock becomes the finished level plus one, but never drops: level 2
// with 4 unlocked stays at 4, while level 10 with no stored value goes to 11.
TEST_F(ResultScreen, CompletionPaysTheLevelsCashRaisesTheUnlockAndOffersNextUpToLevelNine) {
    struct Case {
        int level;
        std::optional<int> cash, unlock;
        int cashAfter, unlockAfter;
        bool nextShown;
    } cases[] = {
        {1, 10, 1, 60, 2, true},       // a fresh installation's 10 plus level 1's 50
        {2, 0, 4, 50, 4, true},        // replaying an old level leaves the unlock alone
        {4, 100, 4, 160, 5, true},
        {5, 0, 5, 70, 6, true},        // the scavenging days follow
        {9, 0, 9, 100, 10, true},
        {10, {}, {}, 90, 11, false},   // absent keys read as 0; the campaign is over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Boot(c.level, c.cash, c.unlock);
        screen().LevelComplete();

        // The capitals in this title are the literal text being compared; tidying them here breaks
        // the match with the screen.
        ExpectResultPanel("LeveL COMPLETE");
        EXPECT_TRUE(GameConstants::levelComplete);
        // Completion already moves levelNo on to the next level. Next can use it as it stands,
        // while Restart has to come back by one.
        EXPECT_EQ(GameConstants::levelNo, c.level + 1);
        EXPECT_EQ(Prefs::GetInt("cash"), c.cashAfter);
        EXPECT_EQ(t->Text("Canvas/GameOver/Cash"), std::to_string(c.cashAfter));
        EXPECT_EQ(t->Text("Canvas/TopBar/Cash"), "$" + std::to_string(c.cashAfter)) << "no old cash left in view";
        EXPECT_EQ(Prefs::GetInt("unlocklevel"), c.unlockAfter);
        EXPECT_EQ(t->Active("Canvas/GameOver/Next"), c.nextShown);
        ExpectButtonsCentredWithoutAGap();
        EXPECT_TRUE(t->Active("Canvas/Arrow"));
        EXPECT_EQ(JinglePlaying(), "level_complete");
        // Without this pass through the fixture, isGameOver would stay set and the next row's
        // completion would be ignored.
        TearDown();
        SetUp();
    }
}

TEST_F(ResultScreen, FailureShowsTheUnchangedCashAndOffersNoNextLevel) {
    Boot(3, 40, 3);
    // With 1 stored, a failure that wrongly counted towards the rating prompt would show up as a
    // changed value below.
    Prefs::SetInt("rateus", 1);
    screen().LevelFailed();

    ExpectResultPanel("LEVEL FAILED");
    EXPECT_TRUE(GameConstants::levelFailed);
    EXPECT_FALSE(GameConstants::levelComplete);
    // Unlike a completion, a failure leaves levelNo alone, so a restart plays the same level
    // again.
    EXPECT_EQ(GameConstants::levelNo, 3);
    EXPECT_EQ(t->Text("Canvas/GameOver/Cash"), "40");
    EXPECT_EQ(Prefs::GetInt("cash"), 40);
    EXPECT_EQ(Prefs::GetInt("unlocklevel"), 3);
    EXPECT_EQ(Prefs::GetInt("rateus"), 1);
    EXPECT_FALSE(t->Active("Canvas/GameOver/Next"));
    ExpectButtonsCentredWithoutAGap();
    EXPECT_FALSE(t->Active("Canvas/Arrow"));
    EXPECT_EQ(JinglePlaying(), "level_failed");
}

TEST_F(ResultScreen, ALevelEndsOnlyOnce) {
    // Whatever comes second finds isGameOver set and changes nothing.
    struct Case {
        bool completeFirst, completeSecond;
        const char* title;
        int cash, levelNo;
    } cases[] = {
        {true, true, "LeveL COMPLETE", 50, 2},  // a second bag's routine: no second payout
        {true, false, "LeveL COMPLETE", 50, 2},
        {false, true, "LEVEL FAILED", 0, 1},
        {false, false, "LEVEL FAILED", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.completeFirst ? "complete" : "fail") + ", then " + (c.completeSecond ? "complete" : "fail"));
        Boot(1, 0, 1);
        // Both calls are made for their effect only. The lambda looks the screen up when it runs,
        // so it works on the world just booted.
        auto end = [&](bool complete) { complete ? screen().LevelComplete() : screen().LevelFailed(); };
        end(c.completeFirst);
        end(c.completeSecond);
        EXPECT_EQ(t->Text("Canvas/GameOver/Title"), c.title);
        EXPECT_EQ(GameConstants::levelComplete, c.completeFirst);
        EXPECT_EQ(GameConstants::levelFailed, !c.completeFirst);
        EXPECT_EQ(Prefs::GetInt("cash"), c.cash);
        EXPECT_EQ(GameConstants::levelNo, c.levelNo);
        // The default of -1 separates a key that was never written from a stored 0. One completion
        // takes the absent counter to 1, and a failure writes nothing.
        EXPECT_EQ(Prefs::GetInt("rateus", -1), c.completeFirst ? 1 : -1);
        TearDown();
        SetUp();
    }
}

// The rows are one continuous sequence and must stay in order, as each starts from the counter
// left by the one before. A stored 0 or 1 is logged and raised by one; at 2 the prompt appears,
// nothing is logged and the value stays. No sets it back to 1, so one quiet completion passes
// before the next prompt, and Yes leaves it at 2.
TEST_F(ResultScreen, RatingCounterClimbsToThePromptAndTheAnswersSetItBack) {
    Boot(1);
    enum Step { Complete, AnswerNo, AnswerYes };
    struct Row {
        Step step;
        bool prompt;            // the prompt is up afterwards
        const char* rateLog;    // the "rate: " line this completion writes, if any
        int stored;
    } rows[] = {
        {Complete, false, "rate: 0", 1},  // absent: counts as 0
        {Complete, false, "rate: 1", 2},
        {Complete, true, nullptr, 2},     // 2 shows the prompt and stays
        {AnswerNo, false, nullptr, 1},
        {Complete, false, "rate: 1", 2},  // after a no, the second completion prompts again
        {Complete, true, nullptr, 2},
        {AnswerYes, false, nullptr, 2},
        {Complete, true, nullptr, 2},     // after a yes, every completion prompts
        {Complete, true, nullptr, 2},
    };
    int row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(row++));
        // The log keeps growing over the rows, so a new line is recognised by comparing the count
        // before and after the step.
        const size_t rateLines = RateLines().size();
        if (r.step == Complete) {
            // Hiding the prompt by hand makes sure that a visible one comes from this completion.
            // The static reset lets the level end again, and levelNo returns to 1 because the last
            // completion had moved it to 2.
            t->Find("Canvas/RateUs")->SetActive(false);
            GameConstants::ResetAllStatic2();
            GameConstants::levelNo = 1;
            screen().LevelComplete();
        } else {
            ASSERT_TRUE(t->Click(r.step == AnswerYes ? "Canvas/RateUs/Yes" : "Canvas/RateUs/No"));
        }
        const std::vector<std::string> after = RateLines();
        // A size mismatch ends the test here, before back() could read an older line or an empty
        // list.
        ASSERT_EQ(after.size(), rateLines + (r.rateLog ? 1 : 0));
        if (r.rateLog) {
            EXPECT_EQ(after.back(), r.rateLog);
        }
        EXPECT_EQ(t->Active("Canvas/RateUs"), r.prompt);
        EXPECT_EQ(Prefs::GetInt("rateus", -1), r.stored);
    }
    // The ASSERT also protects opened[0] on the next line. The two rows before the answers and the
    // No click must have opened nothing.
    ASSERT_EQ(opened.size(), 1u);  // the yes answer opened the store page once
    EXPECT_NE(opened[0].find("https://"), std::string::npos);
}

// Completing level 3 makes levelNo 4. Next keeps that 4, Restart returns to 3, and the main menu
// sets 0. After a failure levelNo is still 3, so Restart must not subtract there.
TEST_F(ResultScreen, LeavingAfterLevelThreeLoadsTheRightSceneWithTheRightLevel) {
    struct Case {
        bool completed;
        const char* button;
        int levelNo;
        const char* scene;
    } cases[] = {
        {true, "Canvas/GameOver/Next", 4, "GamePlay"},
        {true, "Canvas/GameOver/Restart", 3, "GamePlay"},
        {false, "Canvas/GameOver/Restart", 3, "GamePlay"},
        {true, "Canvas/GameOver/MainMenu", 0, "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.completed ? "completed, " : "failed, ") + c.button);
        Boot(3);
        c.completed ? screen().LevelComplete() : screen().LevelFailed();
        ASSERT_TRUE(t->Click(c.button));

        // At the panel's 0.01, a wait of two scaled seconds would last 200 real ones.
        EXPECT_FLOAT_EQ(Time::timeScale, 1);  // the wait runs at normal speed
        EXPECT_EQ(GameConstants::levelNo, c.levelNo);
        EXPECT_FALSE(GameConstants::isGameOver);
        EXPECT_FALSE(GameConstants::levelComplete);
        EXPECT_FALSE(GameConstants::levelFailed);
        EXPECT_TRUE(t->Active("Canvas/Loading"));
        EXPECT_FALSE(t->Active("Canvas/GameOver"));
        // The panel shows progress only: it was handed no scene to load.
        EXPECT_FALSE(t->Find("Canvas/Loading")->GetComponent<game::LoadingScript>()->HasHandOver());

        // A second press during the wait (a scene event, a double tap) changes nothing more.
        screen().RestartButton_OnClick();
        // The handlers are called directly because the panel with the buttons is already hidden.
        // The expected levelNo must survive both, whichever button was pressed first.
        screen().NextButton_OnClick();
        EXPECT_EQ(GameConstants::levelNo, c.levelNo);

        // The two waits bracket the scene change: the fixture is still active after 1.9 seconds,
        // and the new scene has to be there by 2.4.
        t->Seconds(1.9f);
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "results_fixture");
        t->Seconds(0.5f);
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), c.scene);
        // An object named after the scene shows that its contents were loaded as well as its name
        // being set.
        EXPECT_NE(t->Find(std::string(c.scene) + "Marker"), nullptr);
        EXPECT_EQ(GameConstants::levelNo, c.levelNo);
        TearDown();
        SetUp();
    }
}

// The first row is the only one that meets all three conditions: health of at most 100, a video
// ready and no earlier refusal. The other rows break one condition apiece, so a wrong result
// points to the check at fault.
TEST_F(ResultScreen, TimeUpOffersTheReviveOnlyToAWeakPlayerWithAVideoReady) {
    struct Case {
        float health;
        bool videoReady, refusedBefore, offered;
    } cases[] = {
        {100, true, false, true},   // at most 100
        {101, true, false, false},
        {20, false, false, false},  // no rewarded video ready
        {100, true, true, false},   // refused once in this scene
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health) + (c.videoReady ? ", video" : ", no video") +
                     (c.refusedBefore ? ", refused before" : ""));
        Boot(2);
        player().currentHealth = c.health;
        GameConstants::videoIsLoaded = c.videoReady;
        if (c.refusedBefore) {
            // The refusal goes through a real offer, which appears because this row has health 100
            // and a video. The click on No sets the flag that the second FailChecker call meets.
            screen().FailChecker();
            ASSERT_TRUE(t->Click("Canvas/Revive/No"));
            EXPECT_TRUE(screen().no);
        }
        screen().FailChecker();
        EXPECT_EQ(t->Active("Canvas/Revive"), c.offered);
        EXPECT_EQ(t->Active("Canvas/PlayerUI"), !c.offered);
        // An offer slows time to a thousandth; without one the game keeps its normal speed and the
        // player's UI.
        EXPECT_FLOAT_EQ(Time::timeScale, c.offered ? 0.001f : 1.f);
        EXPECT_FALSE(GameConstants::isGameOver);  // the level goes on either way
        TearDown();
        SetUp();
    }
}

TEST_F(ResultScreen, RewardedVideoPayoutRevivesAndAnEarlyCloseCountsAsRefused) {
    // Accepting keeps the slow motion until the listener reports how the video ended.
    for (bool paid : {true, false}) {
        SCOPED_TRACE(paid ? "paid out" : "closed without a reward");
        Boot(2);
        player().maxHealth = 100;  // as the shipped hero: the reward must not be capped away
        player().currentHealth = 50;
        GameConstants::videoIsLoaded = true;
        screen().FailChecker();
        ASSERT_TRUE(t->Click("Canvas/Revive/Yes"));
        EXPECT_FALSE(t->Active("Canvas/Revive"));
        EXPECT_FALSE(t->Active("Canvas/PlayerUI"));
        EXPECT_FLOAT_EQ(Time::timeScale, 0.001f);

        // The test stands in for the ad listener by calling the method that belongs to each way
        // the video can end.
        if (paid) screen().GetEnergy();
        else screen().RewardedVideoClosedWithoutReward();
        EXPECT_FLOAT_EQ(Time::timeScale, 1);
        EXPECT_TRUE(t->Active("Canvas/PlayerUI"));
        // The reward adds 300 to the 50 left, giving 350, which is above the maxHealth of 100 set
        // earlier. An early close leaves the 50.
        EXPECT_FLOAT_EQ(player().currentHealth, paid ? 350.f : 50.f);
        EXPECT_EQ(screen().no, !paid);
        // A payout uses up the loaded video, whereas an early close leaves the flag set and marks
        // the offer as refused.
        EXPECT_EQ(GameConstants::videoIsLoaded, !paid);

        // A later time-up offers the revive again only after a payout (and a new video).
        GameConstants::videoIsLoaded = true;
        // Health goes back under the limit of 100, because the 350 from a payout would itself rule
        // out a new offer. With the video flag set as well, only the earlier refusal can make the
        // difference.
        player().currentHealth = 50;
        screen().FailChecker();
        EXPECT_EQ(t->Active("Canvas/Revive"), paid);
        TearDown();
        SetUp();
    }
}

// The finished level's 0.01 must not be put back to 1, the player's UI must stay hidden, and the
// close must not be recorded as a refusal, since no revive was accepted.
TEST_F(ResultScreen, AnEarlyCloseWithoutAReviveInProgressLeavesTheGameAlone) {
    Boot(2);
    screen().LevelComplete();
    screen().RewardedVideoClosedWithoutReward();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.01f);
    EXPECT_FALSE(t->Active("Canvas/PlayerUI"));
    EXPECT_FALSE(screen().no);
}

TEST_F(ResultScreen, APayoutWithoutAGameplaySceneChangesNothing) {
    // The registry is gone (main menu) or has no player: a warning, no change.
    for (bool sceneLoaded : {false, true}) {
        SCOPED_TRACE(sceneLoaded ? "registry without a player" : "no registry");
        t = std::make_unique<test::TestWorld>(sceneLoaded ? "results_fixture" : "MainMenu");
        GameOverScript* s = nullptr;
        if (sceneLoaded) {
            // Clearing the player reference leaves the registry itself in place, which separates
            // this case from the one with no gameplay scene.
            game::GameManager::Instence->_vTPController.Reset();
            s = &screen();
        } else {
            // Outside the gameplay scene the script is put on an object of its own, so GetEnergy
            // can be called with no registry behind it.
            s = t->world().CreateObject("Stray")->AddComponent<GameOverScript>();
        }
        t->Frames(1);
        // The UI is hidden beforehand, and the video flag and slow motion are set as during an
        // accepted revive. A payout that did part of its work before noticing the missing player
        // would change one of them.
        if (sceneLoaded) t->Find("Canvas/PlayerUI")->SetActive(false);
        GameConstants::videoIsLoaded = true;
        Time::timeScale = 0.001f;
        s->GetEnergy();
        EXPECT_FLOAT_EQ(Time::timeScale, 0.001f);
        EXPECT_TRUE(GameConstants::videoIsLoaded);
        bool warned = false;
        for (const auto& line : t->log().Lines())
            warned |= line.level == engine::LogLevel::Warning && line.text.find("GetEnergy") != std::string::npos;
        EXPECT_TRUE(warned);
        if (sceneLoaded) {
            EXPECT_FALSE(t->Active("Canvas/PlayerUI"));
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
