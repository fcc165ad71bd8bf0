// Pedestrians: start-up lookups, the scream and run on a fright, the 3-second calming checks
// against the distance to lose a target, and the fighting pedestrian's one-way alert.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/population/civilian_attack.h"
#include "game/population/civilian_people.h"
#include "kit/character/ai_character.h"
#include "kit/character/third_person_controller.h"
#include "tests/support/test_world.h"

using game::CivilianAttack;
using game::CivilianPeople;

namespace {

// Loads a small scene for each test, scares or alerts a pedestrian by direct call, advances the
// world by set amounts of time and then reads the effects off the character's AI settings, the
// audio backend and the captured log. Calming has no getter here, so the tests count this log
// line, one for each check loop that ends in calm. Time scale, the game constants and the game
// manager are static state shared between tests, which is why the fixture resets them around each
// world.
const std::string kCalm = "civilian is Calm Down";

struct Civilians : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;

    void SetUp() override {
        game::GameConstants::ResetForTests();
        // Static state is reset before the world is built, so the scene starts from defaults. The
        // single frame afterwards lets the components look up their parts, which the tests rely on
        // from their first line.
        game::GameManager::Instence.Reset();
        t = std::make_unique<test::TestWorld>("population_civilians");
        t->Frames(1);
    }
    void TearDown() override {
        t.reset();
        // The time scale is global and outlives the world; left at 0 by a failed test, it would
        // freeze the tests that follow.
        engine::Time::timeScale = 1;
        game::GameConstants::ResetForTests();
    }
    CivilianPeople& walker() { return *t->Find("Walker")->GetComponent<CivilianPeople>(); }
    kit::AICharacter& walkerAI() { return *t->Find("Walker")->GetComponent<kit::AICharacter>(); }
    void PlaceWalker(float x) { t->Find("Walker")->transform().SetPosition({x, 0, 0}); }
    int screams() {
        // Casting to a reference throws std::bad_cast if the world runs on another backend, so a
        // wrong setup cannot pass as zero screams.
        auto& backend = dynamic_cast<engine::NullAudioBackend&>(t->world().GetSystem<engine::AudioSystem>()->Backend());
        return backend.StartCount("scream_1");
    }
    int calms() { return t->log().Count(kCalm); }
};

int Errors(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    // Each comparison yields a bool that adds 0 or 1. The text must match in full, trailing spaces
    // included, and the level must be Error, so the same words logged as a warning do not count.
    for (const auto& l : log.Lines()) n += l.level == engine::LogLevel::Error && l.text == text;
    return n;
}

TEST_F(Civilians, TheFirstFrameTakesTheOwnPartsAndThePlayer) {
    CivilianPeople& c = walker();
    EXPECT_EQ(c.aiContoller.Get(), &walkerAI());
    EXPECT_EQ(c.audio_Source.Get(), t->Find("Walker")->GetComponent<engine::AudioSource>());
    EXPECT_EQ(c.playerController.Get(), t->Find("Player")->GetComponent<kit::ThirdPersonController>());
    EXPECT_EQ(c.civilianGender, game::CivilianGender::Female);
    for (const auto& l : t->log().Lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

// The walker loses a target beyond 15 m; the player stands at the origin.
TEST_F(Civilians, AFrightenedWalkerRunsUntilACheckFindsThePlayerBeyondTheLosingDistance) {
    struct Case {
        const char* name;
        float x;
        bool calmAtFirstCheck;
    };
    // The comparison is strict: at 15.01 m the first check calms the walker, while at exactly 15 m
    // it keeps running.
    const Case cases[] = {{"beyond", 15.01f, true}, {"exactly at", 15, false}, {"inside", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, so each case rebuilds the world by hand;
        // otherwise screams and log lines would add up across cases.
        TearDown();
        SetUp();
        PlaceWalker(c.x);
        walker().CivilianStart_Running();
        EXPECT_EQ(screams(), 1);
        EXPECT_FLOAT_EQ(walkerAI().patrolSpeed, 1.5f);

        // 2.9 s and then 3.1 s bracket the check due at 3 s, leaving a margin for frame steps.
        t->Seconds(2.9f);
        EXPECT_EQ(calms(), 0);
        t->Seconds(0.2f);
        EXPECT_EQ(calms(), c.calmAtFirstCheck ? 1 : 0);
        EXPECT_FLOAT_EQ(walkerAI().patrolSpeed, c.calmAtFirstCheck ? 0.55f : 1.5f);
        if (c.calmAtFirstCheck) {
            t->Seconds(6);
            EXPECT_EQ(calms(), 1);  // the loop has ended
            continue;
        }
        // Still running: the distance is measured again 3 seconds after that check.
        PlaceWalker(40);
        // 3.1 + 2.7 = 5.8 s is still short of the second check at 6 s; the next 0.4 s carries the
        // clock to 6.2 s. Moving the walker away does not calm it by itself.
        t->Seconds(2.7f);
        EXPECT_EQ(calms(), 0);
        t->Seconds(0.4f);
        EXPECT_EQ(calms(), 1);
        EXPECT_FLOAT_EQ(walkerAI().patrolSpeed, 0.55f);
    }
}

// Frights at 0 s and 1 s start two loops that check at 3 s and 4 s. A second fright neither
// restarts nor replaces the first loop, so two calm lines appear, and the 6 s of silence
// afterwards shows that both loops have ended.
TEST_F(Civilians, EachFrightRunsItsOwnCheckLoop) {
    PlaceWalker(40);
    walker().CivilianStart_Running();
    t->Seconds(1);
    walker().CivilianStart_Running();
    EXPECT_EQ(screams(), 2);
    t->Seconds(2.1f);  // 3.1 s after the first fright
    EXPECT_EQ(calms(), 1);
    t->Seconds(1);
    EXPECT_EQ(calms(), 2);
    t->Seconds(6);
    EXPECT_EQ(calms(), 2);

    // Calm again, it can be frightened once more.
    walker().CivilianStart_Running();
    EXPECT_FLOAT_EQ(walkerAI().patrolSpeed, 1.5f);
    EXPECT_EQ(screams(), 3);
}

TEST_F(Civilians, TheCheckHoldsWhileTimeStands) {
    PlaceWalker(40);
    walker().CivilianStart_Running();
    engine::Time::timeScale = 0;
    t->Seconds(5);
    EXPECT_EQ(calms(), 0);
    EXPECT_FLOAT_EQ(walkerAI().patrolSpeed, 1.5f);
    engine::Time::timeScale = 1;
    // The 5 s spent at scale 0 count for nothing: the walker still needs its full 3 s once time
    // runs again.
    t->Seconds(3.1f);
    EXPECT_EQ(calms(), 1);
}

TEST_F(Civilians, AnAlertedFighterGoesAfterThePlayerOnce) {
    auto& fighter = *t->Find("Fighter")->GetComponent<CivilianAttack>();
    auto& ai = *t->Find("Fighter")->GetComponent<kit::AICharacter>();
    EXPECT_EQ(fighter.aiController.Get(), &ai);
    EXPECT_EQ(fighter.audioSource.Get(), t->Find("Fighter")->GetComponent<engine::AudioSource>());
    EXPECT_FALSE(ai.aggressiveAtFirstSight);

    fighter.AlertPoliceMan();
    EXPECT_TRUE(fighter.isAlerted);
    EXPECT_EQ(ai.minDetectDistance, 200);
    EXPECT_EQ(ai.maxDetectDistance, 200);
    EXPECT_EQ(ai.distanceToLoseTarget, 200);
    EXPECT_TRUE(ai.aggressiveAtFirstSight);
    EXPECT_FALSE(t->log().Contains("Police Man Index"));  // only officers report and light stars

    // 20 m away and facing away from the player, it notices and chases.
    t->Seconds(1);
    EXPECT_EQ(ai.state, kit::AIState::Chase);

    // A marker value: a second alert that wrote the AI settings again would put 200 back here.
    ai.minDetectDistance = 7;
    fighter.AlertPoliceMan();
    EXPECT_EQ(ai.minDetectDistance, 7);
}

TEST_F(Civilians, AWalkerWithoutAClipStillRuns) {
    walker().screamingClip = "";
    walker().CivilianStart_Running();
    EXPECT_EQ(screams(), 0);
    EXPECT_TRUE(t->log().Contains("'Walker' has no screamingClip"));
    EXPECT_FLOAT_EQ(walkerAI().patrolSpeed, 1.5f);
}

TEST(CiviliansBare, MissingPartsAndPlayerAreReportedAndNothingBreaks) {
    game::GameManager::Instence.Reset();
    test::TestWorld t("population_bare");
    t.Frames(1);
    struct Line {
        const char* text;
        int count;
    };
    const Line lines[] = {
        {"Vector AI Controller is not attach to this object ", 1},
        {"AI Agent Doesnot have any AudioSource", 1},
        {"There is no Player Controller", 1},
    };
    for (const Line& l : lines) EXPECT_EQ(Errors(t.log(), l.text), l.count) << l.text;

    auto& walker = *t.Find("Walker")->GetComponent<CivilianPeople>();
    walker.CivilianStart_Running();
    EXPECT_TRUE(t.log().Contains("'Walker' has no audio_Source"));
    // Seven seconds would cover two checks, so a loop that kept waiting for a player would still
    // be counted as a running routine below.
    t.Seconds(7);
    EXPECT_EQ(t.log().Count(kCalm), 0);
    EXPECT_EQ(walker.RunningRoutines(), 0);  // nothing to measure against: the loop ends

    auto& fighter = *t.Find("Fighter")->GetComponent<CivilianAttack>();
    fighter.AlertPoliceMan();
    EXPECT_TRUE(fighter.isAlerted);
}

}  // namespace
