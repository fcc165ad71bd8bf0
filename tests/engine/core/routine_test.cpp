#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

class Waiter : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;

    Routine Scaled(float s, std::string tag) {
        co_await WaitForSeconds{s};
        log.push_back(tag + "@" + std::to_string(Time::frameCount));
    }
    Routine Real(float s, std::string tag) {
        co_await WaitForSecondsRealtime{s};
        log.push_back(tag);
    }
    Routine Until() {
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until");
    }
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            log.push_back("tick");
        }
    }
    Routine StopsItself() {
        log.push_back("before");
        StopAllRoutines();
        co_await NextFrame{};
        log.push_back("after");  // never reached
    }
};

struct RoutineFixture : ::testing::Test {
    World world;
    Waiter* w = nullptr;
    void SetUp() override {
        Time::timeScale = 1;
        w = world.CreateObject("w")->AddComponent<Waiter>();
        world.Frame(1 / 60.f);
        Time::frameCount = 0;
    }
    void TearDown() override { Time::timeScale = 1; }
    void Run(int frames, float dt = 1 / 60.f) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
};

}  // namespace

TEST_F(RoutineFixture, ScaledWaitHoldsAtTinyTimeScaleRealWaitDoesNot) {
    Time::timeScale = 0.001f;
    w->StartRoutine(w->Scaled(2, "scaled"));
    w->StartRoutine(w->Real(2, "real"));
    Run(150);  // 2.5 s of real time
    EXPECT_EQ(w->log, std::vector<std::string>{"real"});
    Time::timeScale = 1;
    Run(130);
    ASSERT_EQ(w->log.size(), 2u);
}

TEST_F(RoutineFixture, ZeroWaitResumesNextFrame) {
    w->StartRoutine(w->Scaled(0, "zero"));
    EXPECT_TRUE(w->log.empty());  // not inside the call that started it
    Run(1);
    EXPECT_EQ(w->log, std::vector<std::string>{"zero@1"});
}

namespace {
// Starts a routine from its Update, as a button handler or a game step would.
class StartsInUpdate : public Component {
public:
    std::vector<long long> resumedAt;
    long long startedAt = -1;
    void Update() override {
        if (startedAt >= 0) return;
        startedAt = Time::frameCount;
        StartRoutine(Zero());
    }
    Routine Zero() {
        co_await WaitForSeconds{0};
        resumedAt.push_back(Time::frameCount);
    }
};
}  // namespace

TEST_F(RoutineFixture, ZeroWaitFromUpdateResumesOnTheNextFrameNotLaterTheSameOne) {
    auto* s = world.CreateObject("s")->AddComponent<StartsInUpdate>();
    Run(3);
    ASSERT_EQ(s->resumedAt.size(), 1u);
    EXPECT_EQ(s->resumedAt[0], s->startedAt + 1);
}

TEST_F(RoutineFixture, SideBySideRoutinesAndWaitUntil) {
    w->StartRoutine(w->Scaled(0.1f, "a"));
    w->StartRoutine(w->Scaled(0.05f, "b"));
    w->StartRoutine(w->Until());
    Run(10);
    w->flag = true;
    Run(1);
    ASSERT_EQ(w->log.size(), 3u);
    EXPECT_EQ(w->log[0].substr(0, 1), "b");
    EXPECT_EQ(w->log[1].substr(0, 1), "a");
    EXPECT_EQ(w->log[2], "until");
    EXPECT_EQ(w->RunningRoutines(), 0);
}

TEST_F(RoutineFixture, DeactivationAndDestructionStopRoutines) {
    w->StartRoutine(w->Loop());
    Run(3);
    EXPECT_EQ(w->log.size(), 3u);
    w->gameObject().SetActive(false);
    Run(3);
    EXPECT_EQ(w->log.size(), 3u);
    EXPECT_EQ(w->RunningRoutines(), 0);
    w->gameObject().SetActive(true);  // reactivation does not revive them
    Run(2);
    EXPECT_EQ(w->log.size(), 3u);
    w->StartRoutine(w->Loop());
    Destroy(&w->gameObject());
    Run(2);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, StopAllFromInsideARoutine) {
    w->StartRoutine(w->StopsItself());
    Run(3);
    EXPECT_EQ(w->log, std::vector<std::string>{"before"});
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, StartOnInactiveObjectIsRefused) {
    w->gameObject().SetActive(false);
    w->StartRoutine(w->Loop());
    EXPECT_EQ(world.Routines().Count(), 0u);
}
