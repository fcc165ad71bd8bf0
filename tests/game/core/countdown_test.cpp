// The level countdown in the result screen's fixture scene: its start per level, the m:ss
// label, the warning colour, holding while paused or after the level ended, and time-up.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/ads/adverto_manager.h"
#include "game/core/countdown.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/player_character_controller.h"
#include "kit/ads/ads_service.h"
#include "tests/game/support/game_test.h"
#include "tests/support/test_world.h"

using engine::Color;
using engine::Time;
using game::Countdown;
using game::GameConstants;

namespace {

constexpr Color kOrange{255 / 255.f, 111 / 255.f, 0, 1};
constexpr Color kSceneBlue{0x30 / 255.f, 0x50 / 255.f, 0xd9 / 255.f, 1};  // the label's colour in the scene

struct CountdownTest : test::GameTest {
    void Boot(int level) {
        GameConstants::levelNo = level;
        t = std::make_unique<test::TestWorld>("results_fixture");
        t->Frames(1);
    }
    Countdown& timer() { return *t->Find("Timer")->GetComponent<Countdown>(); }
    std::string Label() { return t->Text("Canvas/PlayerUI/Time"); }
    int Ticks() {
        auto* audio = t->world().GetSystem<engine::AudioSystem>();
        auto* backend = audio ? dynamic_cast<engine::NullAudioBackend*>(&audio->Backend()) : nullptr;
        return backend ? backend->StartCount("timer_warning") : -1;
    }
    Color LabelColor() { return t->Find("Canvas/PlayerUI/Time")->GetComponent<engine::Text>()->color; }
    // Counts one frame from `left` + a frame, then holds (paused) while the display catches up.
    void ShowAt(float left) {
        timer().timeLeft = left + 1 / 60.f;
        GameConstants::isGamePause = false;
        t->Frames(1);
        GameConstants::isGamePause = true;
        t->Seconds(0.25f);
    }
};

TEST_F(CountdownTest, StartsWithTheLevelsTimeAndWaitsForTheObjective) {
    struct Case {
        int level;
        float seconds;
    } cases[] = {{1, 90}, {2, 80}, {6, 120}, {10, 110}, {0, 1000}, {-3, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Boot(c.level);
        t->Seconds(1);  // not started: nothing counts
        EXPECT_FALSE(timer().stop);
        EXPECT_FLOAT_EQ(timer().timeLeft, c.seconds);
        EXPECT_EQ(Label(), "0:00");
        TearDown();
        SetUp();
    }
}

TEST_F(CountdownTest, LevelTwoReadsOneTwentyOnceTheObjectiveIsConfirmed) {
    Boot(2);
    GameConstants::isGameStarted = true;
    t->Seconds(0.25f);
    EXPECT_EQ(Label(), "1:20");
    t->Seconds(1.5f);
    EXPECT_EQ(Label(), "1:18");
}

TEST_F(CountdownTest, ALevelNumberPastTheTableIsRefused) {
    Boot(11);
    EXPECT_TRUE(timer().stop);
    EXPECT_TRUE(t->log().Has("levelNo 11 is outside 1..10"));
}

TEST_F(CountdownTest, LabelShowsWholeMinutesAndRoundedSecondsNeverSixty) {
    struct Case {
        float left;
        const char* label;
    } cases[] = {
        {59.7f, "0:59"}, {119.7f, "1:59"}, {65.4f, "1:05"}, {80, "1:20"},
        {10.6f, "0:11"}, {0.4f, "0:00"}, {599.2f, "9:59"}, {600.2f, "10:00"},
    };
    Boot(1);
    GameConstants::isGameStarted = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        ShowAt(c.left);
        EXPECT_EQ(Label(), c.label);
    }
}

TEST_F(CountdownTest, TurnsOrangeUnderElevenSecondsInTheLastMinute) {
    // With the time scale at 0 the step reads exactly the time left it is given.
    struct Case {
        float left;
        Color color;
        bool warning;
    } cases[] = {
        {10.9f, kOrange, true},
        {11, kSceneBlue, false},       // exactly 11: left alone
        {11.5f, Color::White(), false},
        {70, kSceneBlue, false},       // 1:10 is not the last minute
        {71.5f, Color::White(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        Boot(1);
        GameConstants::isGameStarted = true;
        Time::timeScale = 0;
        timer().timeLeft = c.left;
        t->Frames(1);
        EXPECT_EQ(LabelColor(), c.color);
        EXPECT_EQ(timer().timerWarning, c.warning);
        TearDown();
        SetUp();
    }
}

TEST_F(CountdownTest, StaysOrangeToTheEndAndOffersTheReviveOnceAtTimeUp) {
    Boot(1);
    auto& player = *t->Find("Player")->GetComponent<game::PlayerCharacterController>();
    player.currentHealth = 100;
    GameConstants::videoIsLoaded = true;
    GameConstants::isGameStarted = true;
    timer().timeLeft = 12;
    t->Seconds(1.5f);
    EXPECT_EQ(LabelColor(), kOrange);
    EXPECT_EQ(Ticks(), 1);  // the warning ticks once a second
    t->Seconds(10);
    EXPECT_EQ(LabelColor(), kOrange);
    EXPECT_FALSE(t->Active("Canvas/Revive"));

    t->Seconds(0.6f);  // past 0: the result screen decides
    EXPECT_TRUE(timer().stop);
    EXPECT_EQ(Label(), "0:00");
    EXPECT_EQ(LabelColor(), kOrange);
    EXPECT_TRUE(t->Active("Canvas/Revive"));
    EXPECT_FLOAT_EQ(Time::timeScale, 0.001f);

    // Put the offer away by hand: a second time-up call would bring it back.
    t->Find("Canvas/Revive")->SetActive(false);
    Time::timeScale = 1;
    const int ticks = Ticks();
    EXPECT_GE(ticks, 11);  // 11 s from the warning to time-up; the 12th falls on the last frame
    EXPECT_LE(ticks, 12);
    t->Seconds(5);
    EXPECT_FALSE(t->Active("Canvas/Revive"));
    EXPECT_EQ(Label(), "0:00");
    EXPECT_EQ(Ticks(), ticks);  // silent once the time is up
}

TEST_F(CountdownTest, HoldsWhilePausedAndAfterTheLevelEnded) {
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "level over");
        Boot(1);
        auto& player = *t->Find("Player")->GetComponent<game::PlayerCharacterController>();
        player.currentHealth = 100;
        GameConstants::videoIsLoaded = true;
        GameConstants::isGameStarted = true;
        timer().timeLeft = paused ? 30.4f : 5.4f;
        t->Seconds(0.25f);
        const float held = timer().timeLeft;
        const std::string label = Label();
        (paused ? GameConstants::isGamePause : GameConstants::isGameOver) = true;
        t->Seconds(60);
        EXPECT_FLOAT_EQ(timer().timeLeft, held);
        EXPECT_EQ(Label(), label);  // rewritten five times a second, unchanged
        EXPECT_FALSE(t->Active("Canvas/Revive"));
        if (paused) {
            GameConstants::isGamePause = false;
            t->Seconds(1);
            EXPECT_NEAR(timer().timeLeft, held - 1, 0.05f);  // counts on from where it held
        } else {
            EXPECT_EQ(label, "0:05");
            EXPECT_FALSE(timer().stop);  // never timed out: FailChecker was not called
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
