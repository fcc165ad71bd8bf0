/*
 * Drives a path follower frame by frame and compares its distance, position and facing with values
 * worked out from speed and time. The spline is first tested alone, since the follower turns
 * distance travelled into a place on it. The fixture owns a world with one car, and a probe on
 * that car counts how often the end-of-path event fires. Most expected numbers rest on 60 frames
 * making one second.
 */
#include "kit/path/path_follower.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

using namespace engine;
using kit::Spline;

namespace {

// Receives the follower's end event, which finds the method by the name registered below.
class EndProbe : public Component {
public:
    int ends = 0;
    void Ended() { ++ends; }
};

SKY_COMPONENT(EndProbe) { b.Op("Ended", &EndProbe::Ended); }

// Shares its name with the component under test, which is why that one is written
// kit::PathFollower throughout. Time is global, so SetUp rewinds it for each test.
struct PathFollower : ::testing::Test {
    World world;
    LogCapture log;
    GameObject* car = nullptr;
    kit::PathFollower* follower = nullptr;
    EndProbe* probe = nullptr;

    void SetUp() override {
        Time::timeScale = 1;
        Time::frameCount = 0;
        Time::time = Time::unscaledTime = 0;
        Log::SetStderr(false);
        car = world.CreateObject("car");
        probe = car->AddComponent<EndProbe>();
    }
    void TearDown() override {
        Time::timeScale = 1;
        Log::SetStderr(true);
    }
    // Adds the follower and fills it in before the next frame runs. The end event points back at
    // the car, where the probe sits.
    kit::PathFollower* Follow(std::vector<Vec3> pts, float speed, bool loop) {
        follower = car->AddComponent<kit::PathFollower>();
        follower->points = std::move(pts);
        follower->speed = speed;
        follower->loop = loop;
        follower->onReachedEnd.target.Reset(car);
        follower->onReachedEnd.operation = "Ended";
        return follower;
    }
    void Run(int frames, float dt = 1 / 60.f) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
    Vec3 Pos() const { return car->transform().position(); }
};

void ExpectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Sides of 10: three of them make the open path about 30 long, and the closing side makes the loop
// about 40.
const std::vector<Vec3> kSquare{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

}  // namespace

TEST_F(PathFollower, SplinePassesThroughEveryPointAtASteadyPace) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        // Uneven spacing and a sharp corner.
        std::vector<Vec3> pts{{0, 0, 0}, {1, 0, 0}, {12, 0, 0}, {12, 3, 9}, {-4, 0, 6}};
        Spline s(pts, closed);
        for (const Vec3& p : pts) {
            float best = 1e9f;
            // Samples lie 0.005 apart, so one falls within about 0.0025 of any place on the curve,
            // well inside the 0.01 allowed.
            for (float d = 0; d <= s.Length(); d += 0.005f) best = std::min(best, Distance(s.PointAt(d), p));
            EXPECT_LT(best, 0.01f);
        }
        // Equal distances along the path are equal steps in space (no bunching near points).
        float step = s.Length() / 400;
        for (int i = 0; i < 400; ++i) {
            float chord = Distance(s.PointAt(i * step), s.PointAt((i + 1) * step));
            // A chord is a little shorter than the arc where the path bends, hence the 5% of
            // slack.
            EXPECT_NEAR(chord, step, step * 0.05f) << "at " << i * step;
        }
        // A closed path ends where it began; an open one holds a negative distance at its start.
        EXPECT_EQ(s.PointAt(0), s.PointAt(closed ? s.Length() : -1));
    }
}

TEST_F(PathFollower, MovesAtItsSpeedFacingAlongThePath) {
    Follow({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 5, false);
    Run(60);
    EXPECT_NEAR(follower->Distance(), 5.f, 1e-3f);
    ExpectNear(Pos(), {5, 0, 0}, 1e-3f);
    ExpectNear(car->transform().forward(), {1, 0, 0}, 1e-3f);

    follower->SetSpeed(10);  // changed on the way
    Run(30);
    // 5 from the first second plus half a second at 10.
    EXPECT_NEAR(follower->Distance(), 10.f, 1e-3f);

    follower->SetSpeed(-4);  // backwards, still facing the way it goes
    Run(30);
    // Half a second at -4 takes 2 off the 10.
    EXPECT_NEAR(follower->Distance(), 8.f, 1e-3f);
    ExpectNear(car->transform().forward(), {-1, 0, 0}, 1e-3f);
}

TEST_F(PathFollower, PauseHoldsItExactlyInPlaceAndResumeGoesOnFromThere) {
    Follow(kSquare, 6, true);
    Run(45);
    follower->Pause();
    EXPECT_TRUE(follower->IsPaused());
    const Vec3 heldAt = Pos();
    const Quat heldFacing = car->transform().rotation();
    const float heldDistance = follower->Distance();
    for (int i = 0; i < 120; ++i) {
        Run(1);
        follower->Pause();  // held again every step, as a blocked car is
        // Compared exactly, so even a tiny drift over the 120 paused frames fails.
        ASSERT_EQ(Pos(), heldAt);
        ASSERT_EQ(car->transform().rotation(), heldFacing);
    }
    EXPECT_EQ(follower->Distance(), heldDistance);
    follower->Resume();
    EXPECT_FALSE(follower->IsPaused());
    Run(1);
    // One frame at speed 6 is 0.1; the paused time must not be made up for.
    EXPECT_NEAR(follower->Distance(), heldDistance + 6 / 60.f, 1e-4f);
    EXPECT_LT(Distance(Pos(), heldAt), 6 / 60.f * 1.05f);  // no jump
}

TEST_F(PathFollower, OpenPathStopsAtItsEndLoopGoesRound) {
    struct Case {
        bool loop;
        float lengthRoughly;  // 3 sides open, 4 closed
    } cases[] = {{false, 30}, {true, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop ? "loop" : "open");
        // The row before left its follower on the car. It goes, and a frame passes, before the
        // next is added, so two never drive the car together.
        if (follower) Destroy(follower);
        probe->ends = 0;
        Run(1);
        Follow(kSquare, 10, c.loop);
        Run(1);
        float len = follower->Length();
        // The curve through the corners need not be as long as the straight sides, so the length
        // is only roughly known.
        EXPECT_NEAR(len, c.lengthRoughly, c.lengthRoughly * 0.15f);
        Run(int(std::ceil(len / 10 * 60)) + 60);  // past the end by a second
        if (c.loop) {
            EXPECT_FALSE(follower->AtEnd());
            EXPECT_EQ(probe->ends, 0);
            // Counts every frame since Follow, including the single one before Length() was read.
            // With a length of 40 that is 1 + 240 + 60 = 301 frames, about 50.17 travelled, which
            // leaves 10.17 on the second lap.
            float expect = std::fmod((1 + std::ceil(len / 10 * 60) + 60) / 60.f * 10, len);
            EXPECT_NEAR(follower->Distance(), expect, 0.01f);
            // Across the seam it comes back past the first point.
            follower->SetDistance(len - 0.5f);
            // Six frames at speed 10 cover 1: half a unit up to the seam and half beyond it.
            Run(6);
            EXPECT_NEAR(follower->Distance(), 0.5f, 1e-3f);
            ExpectNear(Pos(), follower->GetSpline().PointAt(0.5f), 1e-5f);
            EXPECT_LT(Distance(Pos(), kSquare[0]), 0.6f);
        } else {
            EXPECT_TRUE(follower->AtEnd());
            // Exact, because the distance is held at the length and not left wherever the last
            // step fell.
            EXPECT_EQ(follower->Distance(), len);
            ExpectNear(Pos(), {0, 0, 10}, 1e-4f);
            EXPECT_EQ(probe->ends, 1);
            Run(60);
            // Staying at the end for another second must not fire the event again.
            EXPECT_EQ(probe->ends, 1);
        }
    }
}

TEST_F(PathFollower, FollowsTheChildrenOfAPathObjectInWorldSpace) {
    GameObject* route = world.CreateObject("route");
    route->transform().SetLocalPosition({100, 0, 0});
    for (const char* name : {"a", "b", "c"}) {
        // Read before the child is created, so the three land at z 0, 10 and 20.
        float z = 10.f * float(route->Children().size());
        world.CreateObject(name, route)->transform().SetLocalPosition({0, 0, z});
    }
    follower = car->AddComponent<kit::PathFollower>();
    follower->path.Reset(route);
    follower->points = {{-50, 0, 0}, {-60, 0, 0}};  // ignored while a path object is set
    follower->startDistance = 5;
    // With no speed, the position and facing below come from startDistance alone: 5 along z from
    // the route's own x of 100.
    follower->speed = 0;
    Run(1);
    ExpectNear(Pos(), {100, 0, 5}, 1e-3f);
    ExpectNear(car->transform().forward(), {0, 0, 1}, 1e-3f);
}

TEST_F(PathFollower, NoPointsIsReportedAndLeavesTheObjectAlone) {
    car->transform().SetLocalPosition({1, 2, 3});
    Follow({}, 5, true);
    Run(10);
    EXPECT_TRUE(log.Contains("path follower on 'car' has no points"));
    // Exact: without points the follower must not write to the transform, not even to move the car
    // to the origin.
    EXPECT_EQ(Pos(), (Vec3{1, 2, 3}));
}
