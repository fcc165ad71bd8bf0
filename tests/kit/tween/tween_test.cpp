/*
 * Runs tweens over counted frames and checks where the object stands and how often the completion
 * operation was called. Moves are started through static calls and advance as the world runs its
 * frames, so nothing changes until Run is called. Durations are chosen to end on a whole frame at
 * 60 per second, which lets a test look one frame before the end and again on it. Completions
 * arrive by operation name at a probe component on the target object.
 */
#include "kit/tween/tween.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "kit/tween/ease.h"

using namespace engine;

namespace {

// Counts completion calls; optionally starts the next leg of a back-and-forth.
class TweenProbe : public Component {
public:
    int done = 0;
    int otherDone = 0;
    bool pingPong = false;
    void Done() {
        ++done;
        // Counted before the test, so call 1 sends the object back to 0, call 2 out to 10, and
        // call 3 ends the chain.
        if (pingPong && done < 3)
            kit::Tween::MoveLocalX(&gameObject(), done % 2 ? 0.f : 10.f, 0.25f, "linear", &gameObject(), "Done");
    }
    void OtherDone() { ++otherDone; }
};

// Tweens name their completion as a string, so a probe method has to be registered here before a
// test can use it.
SKY_COMPONENT(TweenProbe) {
    b.Op("Done", &TweenProbe::Done);
    b.Op("OtherDone", &TweenProbe::OtherDone);
}

// Holds a fresh world with one probed object. Time is global and some tests change its scale, so
// it is set on the way in and put back on the way out.
struct Tween : ::testing::Test {
    World world;
    LogCapture log;
    GameObject* obj = nullptr;
    TweenProbe* probe = nullptr;

    void SetUp() override {
        Time::timeScale = 1;
        Time::frameCount = 0;
        Time::time = Time::unscaledTime = 0;
        Log::SetStderr(false);
        obj = world.CreateObject("strip");
        probe = obj->AddComponent<TweenProbe>();
        world.Frame(1 / 60.f);
    }
    void TearDown() override {
        Time::timeScale = 1;
        Log::SetStderr(true);
    }
    void Run(int frames, float dt = 1 / 60.f) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
    float X() const { return obj->transform().localPosition().x; }
};

}  // namespace

TEST_F(Tween, LandsExactlyOnTargetAndCallsTheOperationOnceAtTheEnd) {
    obj->transform().SetLocalPosition({100, 7, 3});
    kit::Tween::MoveLocalX(obj, 100 - 970, 0.5f, "linear", obj, "Done");
    // Half a second is 30 frames, so this stops one short of the landing.
    Run(29);
    EXPECT_EQ(probe->done, 0);
    EXPECT_GT(X(), -870.f);
    EXPECT_TRUE(kit::Tween::IsMoving(obj));
    Run(1);
    // Exact equality: the last step must give the target itself, not a sum of rounded steps.
    EXPECT_EQ(X(), -870.f);
    EXPECT_EQ(probe->done, 1);
    EXPECT_FALSE(kit::Tween::IsMoving(obj));
    Run(30);
    EXPECT_EQ(probe->done, 1);
    EXPECT_EQ(obj->transform().localPosition(), (Vec3{-870, 7, 3}));  // the other coordinates untouched
}

TEST_F(Tween, CurvesAtHalfTime) {
    struct Case {
        const char* ease;
        // The quadratic curves at t = 0.5: easing in gives 0.5 * 0.5 = 0.25, easing out 1 - 0.25 =
        // 0.75. The default matches easing out.
        float shareAtHalf;
    } cases[] = {{"linear", 0.5f},      {"easeInOutQuad", 0.5f}, {"easeOutQuad", 0.75f},
                 {"easeInQuad", 0.25f}, {"default", 0.75f},      {"", 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease);
        // The row before left the object at 10, where a move to 10 would show no curve.
        obj->transform().SetLocalPosition({});
        kit::Tween::MoveLocalX(obj, 10, 0.5f, c.ease, obj, "Done");
        Run(15);
        EXPECT_NEAR(X(), 10 * c.shareAtHalf, 1e-4f);
        Run(15);
        EXPECT_EQ(X(), 10.f);
    }
    EXPECT_EQ(probe->done, 6);
    EXPECT_FALSE(log.Contains("unknown ease"));
}

TEST_F(Tween, UnknownEaseWarnsAndUsesTheDefault) {
    kit::Tween::MoveLocalX(obj, 10, 0.5f, "wobbly");
    // Checked before a frame has run, so the warning comes from the call that starts the move.
    EXPECT_TRUE(log.Contains("unknown ease 'wobbly'"));
    Run(15);
    // The move still runs, and 0.75 of the way to 10 is the default curve's half-time value.
    EXPECT_NEAR(X(), 7.5f, 1e-4f);
}

TEST_F(Tween, OvershootingCurveStillLandsOnTarget) {
    kit::Tween::MoveLocalY(obj, 1, 1, "easeOutBack", obj, "Done");
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        Run(1);
        // Sampled each frame, since the overshoot is gone again by the time the move lands.
        highest = std::max(highest, obj->transform().localPosition().y);
    }
    EXPECT_GT(highest, 1.05f);
    EXPECT_EQ(obj->transform().localPosition().y, 1.f);
    EXPECT_EQ(probe->done, 1);
}

TEST_F(Tween, NewMoveOfTheSameCoordinateReplacesTheOld) {
    kit::Tween::MoveLocalX(obj, 10, 1, "linear", obj, "OtherDone");
    kit::Tween::MoveLocalY(obj, 4, 1, "linear", obj, "Done");
    Run(30);
    // Takes over x halfway through the first move, and both this move and the one on y end on
    // frame 60.
    kit::Tween::MoveLocalX(obj, -5, 0.5f, "linear", obj, "Done");
    Run(30);
    EXPECT_EQ(X(), -5.f);
    EXPECT_EQ(obj->transform().localPosition().y, 4.f);  // a different coordinate runs on
    // A replaced move is dropped without its completion call.
    EXPECT_EQ(probe->otherDone, 0);
    // One call from y and one from the second x move.
    EXPECT_EQ(probe->done, 2);
    Run(60);
    EXPECT_EQ(X(), -5.f);
    EXPECT_EQ(probe->otherDone, 0);

    // A whole-position move takes over both coordinates.
    kit::Tween::MoveLocalX(obj, 50, 1, "linear", obj, "OtherDone");
    kit::Tween::MoveLocalY(obj, 50, 1, "linear", obj, "OtherDone");
    kit::Tween::MoveLocal(obj, {1, 2, 3}, 0.5f, "linear", obj, "Done");
    Run(60);
    EXPECT_EQ(obj->transform().localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(probe->otherDone, 0);
    // One more than before, from the whole-position move; the two it replaced add nothing.
    EXPECT_EQ(probe->done, 3);
    EXPECT_EQ(kit::Tween::Running(), 0);
}

TEST_F(Tween, RunsOnScaledTime) {
    Time::timeScale = 0;
    kit::Tween::MoveLocalX(obj, 10, 0.5f, "linear", obj, "Done");
    Run(120);
    EXPECT_EQ(X(), 0.f);
    Time::timeScale = 0.5f;
    // At half scale the 0.5 seconds take 60 frames, so 59 is one short.
    Run(59);
    EXPECT_EQ(probe->done, 0);
    Run(1);
    EXPECT_EQ(X(), 10.f);
    EXPECT_EQ(probe->done, 1);
}

TEST_F(Tween, CancelStopsInPlaceWithoutTheCall) {
    kit::Tween::MoveLocalX(obj, 10, 1, "linear", obj, "Done");
    Run(30);
    // Returns how many moves were stopped.
    EXPECT_EQ(kit::Tween::Cancel(obj), 1);
    float held = X();
    Run(60);
    EXPECT_EQ(X(), held);
    EXPECT_EQ(probe->done, 0);

    int id = kit::Tween::MoveLocalY(obj, 3, 1, "linear", obj, "Done");
    EXPECT_EQ(kit::Tween::Cancel(id), 1);
    // The id is spent after the first cancel, and using it again is harmless and reports 0.
    EXPECT_EQ(kit::Tween::Cancel(id), 0);
    Run(90);
    EXPECT_EQ(probe->done, 0);
}

TEST_F(Tween, DestroyedObjectOrCallbackTargetIsDroppedQuietly) {
    GameObject* other = world.CreateObject("other");
    auto* otherProbe = other->AddComponent<TweenProbe>();
    // Two separate cases: here the moving object goes while its callback target lives on, and in
    // the next line it is the other way round.
    kit::Tween::MoveLocalX(other, 5, 0.5f, "linear", obj, "Done");
    kit::Tween::MoveLocalX(obj, 5, 0.5f, "linear", other, "Done");
    Run(10);
    Destroy(other);
    Run(60);
    // Losing the callback target does not stop the move; it still reaches 5 and merely has nobody
    // to tell.
    EXPECT_EQ(X(), 5.f);
    EXPECT_EQ(probe->done, 0);
    EXPECT_EQ(kit::Tween::Running(), 0);
    (void)otherProbe;
}

TEST_F(Tween, WorldPositionMoveUnderAnOffsetParent) {
    GameObject* parent = world.CreateObject("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    obj->transform().SetLocalPosition({20, 0, 0});
    obj->SetParent(parent);
    kit::Tween::Move(obj, {0, 5, 0}, 0.5f, "easeInOutQuad", obj, "Done");
    Run(15);
    // Taking a parent kept the object at world x 20, so halfway to 0 is 10.
    EXPECT_NEAR(obj->transform().position().x, 10.f, 1e-3f);
    EXPECT_NEAR(obj->transform().position().y, 2.5f, 1e-3f);
    Run(15);
    Vec3 p = obj->transform().localPosition();
    // World x 0 under a parent at 10 is local -10, so the target was not taken as a local
    // position.
    EXPECT_NEAR(p.x, -10.f, 1e-5f);
    EXPECT_NEAR(p.y, 5.f, 1e-5f);
    EXPECT_EQ(probe->done, 1);
}

TEST_F(Tween, CompletionMayStartTheNextMove) {
    probe->pingPong = true;
    kit::Tween::MoveLocalX(obj, 10, 0.25f, "linear", obj, "Done");
    Run(15);
    // Still exactly 10: the move begun inside the completion call does not advance in that same
    // frame.
    EXPECT_EQ(X(), 10.f);
    EXPECT_EQ(probe->done, 1);
    Run(15);
    EXPECT_EQ(X(), 0.f);
    Run(15);
    EXPECT_EQ(X(), 10.f);
    EXPECT_EQ(probe->done, 3);
    Run(30);
    EXPECT_EQ(probe->done, 3);
}

TEST_F(Tween, ZeroDurationLandsOnTheNextFrame) {
    kit::Tween::MoveLocalX(obj, 3, 0, "linear", obj, "Done");
    // Even with no duration the call itself moves nothing and completes nothing; both wait for the
    // frame.
    EXPECT_EQ(X(), 0.f);
    EXPECT_EQ(probe->done, 0);
    Run(1);
    EXPECT_EQ(X(), 3.f);
    EXPECT_EQ(probe->done, 1);
}

TEST_F(Tween, MissingOperationIsReported) {
    kit::Tween::MoveLocalX(obj, 1, 0.1f, "linear", obj, "NoSuchOp");
    // The move needs 6 frames, so its completion has come due within these 10.
    Run(10);
    EXPECT_TRUE(log.Contains("has the operation 'NoSuchOp'"));
}
