#include <gtest/gtest.h>

#include <array>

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

// Stopping from inside one of several: the waiting ones end at once, the running one at its next
// wait, and one started afterwards is untouched.
TEST_F(RoutineFixture, StopAllAmongOthersKeepsOnlyWhatStartsAfter) {
    w->StartRoutine(w->Loop());
    w->StartRoutine(w->Scaled(0.5f, "early"));
    w->StartRoutine(w->StopsItself());
    w->StartRoutine(w->Scaled(0.05f, "late"));
    EXPECT_EQ(world.Routines().Count(), 1u);
    Run(40);
    ASSERT_EQ(w->log.size(), 2u);
    EXPECT_EQ(w->log[0], "before");
    EXPECT_EQ(w->log[1].rfind("late@", 0), 0u);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, StartOnInactiveObjectIsRefused) {
    w->gameObject().SetActive(false);
    w->StartRoutine(w->Loop());
    EXPECT_EQ(world.Routines().Count(), 0u);
}

namespace {
// Routines whose frames differ in size (each keeps a buffer of N bytes across its waits), so
// recycled frames of one size class must never be handed to a routine that needs more.
class Sized : public Component {
public:
    std::vector<std::string> bad;
    int done = 0;
    template <size_t N>
    Routine Hold(int frames, unsigned char mark) {
        std::array<unsigned char, N> keep;
        keep.fill(mark);
        for (int i = 0; i < frames; ++i) co_await NextFrame{};
        for (unsigned char c : keep)
            if (c != mark) {
                bad.push_back(std::to_string(N) + " bytes lost mark " + std::to_string(mark));
                break;
            }
        ++done;
    }
};
}  // namespace

TEST(RoutineFrames, RecycledFramesOfEverySizeKeepTheirOwnState) {
    World world;
    auto* s = world.CreateObject("s")->AddComponent<Sized>();
    world.Frame(1 / 60.f);
    int started = 0;
    // Waves that overlap: frames of one wave end while the next wave (other sizes) is running.
    for (int wave = 0; wave < 6; ++wave) {
        const auto mark = static_cast<unsigned char>(wave * 40 + 1);
        const int frames = 1 + wave % 3;
        s->StartRoutine(s->Hold<8>(frames, mark));
        s->StartRoutine(s->Hold<100>(frames + 1, mark + 1));
        s->StartRoutine(s->Hold<700>(frames, mark + 2));
        s->StartRoutine(s->Hold<1500>(frames + 2, mark + 3));
        s->StartRoutine(s->Hold<5000>(frames, mark + 4));  // past the recycled sizes
        if (wave % 2) s->StartRoutine(s->Hold<100>(frames, mark + 5));
        started += 5 + wave % 2;
        world.Frame(1 / 60.f);
    }
    for (int i = 0; i < 6; ++i) world.Frame(1 / 60.f);
    EXPECT_EQ(s->bad, std::vector<std::string>{});
    EXPECT_EQ(s->done, started);
    EXPECT_EQ(s->RunningRoutines(), 0);
}

TEST(RoutineFrames, MoreFramesOfOneSizeAliveThanASlabHoldsKeepTheirState) {
    // Hundreds of same-size routines waiting at once take frames from several slabs; every one
    // must keep its own state, and the component's list of them must grow past its inline room.
    World world;
    auto* s = world.CreateObject("s")->AddComponent<Sized>();
    world.Frame(1 / 60.f);
    constexpr int kAlive = 600;
    for (int i = 0; i < kAlive; ++i) s->StartRoutine(s->Hold<100>(2 + i % 3, static_cast<unsigned char>(i % 251 + 1)));
    EXPECT_EQ(s->RunningRoutines(), kAlive);
    for (int i = 0; i < 6; ++i) world.Frame(1 / 60.f);
    EXPECT_EQ(s->bad, std::vector<std::string>{});
    EXPECT_EQ(s->done, kAlive);
    EXPECT_EQ(s->RunningRoutines(), 0);
}
