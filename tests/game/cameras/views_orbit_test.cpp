// The orbit camera in its fixture scene: start-up, placement and the pitch limits, turning and
// its decay, the "r" and left-Shift keys, the scroll wheel, a wall in the way, and no target.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "game/cameras/orbit_camera.h"
#include "tests/support/test_world.h"

using engine::Input;
using engine::Quat;
using engine::Vec3;
using game::OrbitCamera;

namespace {

constexpr Vec3 kTarget{0, 1, 0};
constexpr float kFrame = 1 / 60.f;

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct OrbitTest : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;

    // `before` runs ahead of the first frame, while the scene's values can still shape start-up.
    void Boot(const std::function<void(OrbitCamera&)>& before = {}) {
        t.reset();  // close the old world first: closing turns stderr logging back on
        t = std::make_unique<test::TestWorld>("cameras_orbit");
        if (before) before(orbit());
        t->Frames(1);
    }
    void TearDown() override { t.reset(); }
    OrbitCamera& orbit() { return *t->Find("Orbit")->GetComponent<OrbitCamera>(); }
    engine::Transform& pose() { return t->Find("Orbit")->transform(); }
    void Frame(const std::function<void()>& feed = {}) { t->runtime().Step(feed); }
    void Key(const char* key, bool down) {
        std::string k = key;
        Frame([k, down] { Input::KeyEvent(k, down); });
    }
    // Where the camera belongs for a pitch, yaw and distance, and that it faces the target.
    void ExpectPlaced(float pitch, float yaw, float distance) {
        Quat r = Quat::Euler(pitch, yaw, 0);
        ExpectNear(pose().position(), kTarget + r * Vec3{0, 0, -distance});
        ExpectNear(pose().forward(), (kTarget - pose().position()).Normalized());
    }
};

TEST_F(OrbitTest, StartUpTakesTheCamerasTurnAndSpeedAndFreezesItsBody) {
    Boot([this](OrbitCamera& o) {
        pose().SetEulerAngles({20, 30, 0});
        o.autoRotateSpeed = 2;
        o.autoRotateOn = true;
        o.autoRotateValue = -1;
    });
    const OrbitCamera& o = orbit();
    EXPECT_TRUE(o.rkeyActive);
    EXPECT_FLOAT_EQ(o.originalAutoRotateSpeed, 2);
    EXPECT_FLOAT_EQ(o.autoRotateValue, 1);
    EXPECT_NEAR(o.rotationXAxis, 20, 1e-3f);
    EXPECT_NEAR(o.rotationYAxis, 30 + 2 * kFrame, 1e-3f);  // the first frame already turned
    EXPECT_TRUE(t->Find("Orbit")->GetComponent<engine::Rigidbody>()->freezeRotation);
    ExpectPlaced(o.rotationXAxis, o.rotationYAxis, 3);
}

TEST_F(OrbitTest, PitchFoldsIntoOneTurnAndStaysWithinItsLimits) {
    struct Case {
        float pitch, placed;
    } cases[] = {{30, 30}, {80, 80}, {100, 80}, {-30, -20}, {-400, -20}, {400, 40}, {-380, -20}, {715, 80}};
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        orbit().rotationXAxis = c.pitch;
        Frame();
        EXPECT_FLOAT_EQ(orbit().rotationXAxis, c.placed);
        ExpectPlaced(c.placed, 0, 3);
    }
}

TEST_F(OrbitTest, TurningSpeedsFeedYawAndPitchThenDieAway) {
    const float fade = 1 - kFrame * 2;  // smoothTime 2
    struct Case {
        const char* name;
        bool on, reverse;
        float vx, vy;
        float yaw, pitch, vxAfter, vyAfter;
    } cases[] = {
        {"auto-rotation", true, false, 0, 0, kFrame, 0, kFrame * fade, 0},
        {"reversed", true, true, 0, 0, -kFrame, 0, -kFrame * fade, 0},
        {"a turn left over", false, false, 3, 0, 3, 0, 3 * fade, 0},
        {"pitch only decays", false, false, 0, 2, 0, -2, 0, 2 * fade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot([&c](OrbitCamera& o) {
            o.autoRotateOn = c.on;
            o.autoRotateReverse = c.reverse;
        });
        orbit().rotationYAxis = orbit().rotationXAxis = 0;
        orbit().velocityX = c.vx;
        orbit().velocityY = c.vy;
        Frame();
        EXPECT_NEAR(orbit().rotationYAxis, c.yaw, 1e-5f);
        EXPECT_NEAR(orbit().rotationXAxis, c.pitch, 1e-5f);
        EXPECT_NEAR(orbit().velocityX, c.vxAfter, 1e-5f);
        EXPECT_NEAR(orbit().velocityY, c.vyAfter, 1e-5f);
        ExpectPlaced(c.pitch, c.yaw, 3);
    }
}

TEST_F(OrbitTest, TheToggleKeyAndTheFastKeyDecideWhetherItKeepsTurning) {
    struct Step {
        const char* key;
        bool down;
        bool on, rkey, faster;
        float speed;
    };
    struct Case {
        const char* name;
        bool onInScene;
        std::vector<Step> steps;
    } cases[] = {
        {"on in the scene: fast, then back to normal and still on", true,
         {{"left shift", true, true, true, true, 5}, {"left shift", false, true, true, false, 1}}},
        {"off: turns only while Shift is held", false,
         {{"left shift", true, true, false, true, 5}, {"left shift", false, false, false, false, 1}}},
        {"on by r: survives the fast turn", false,
         {{"r", true, false, false, false, 1}, {"r", false, true, true, false, 1},
          {"left shift", true, true, true, true, 5}, {"left shift", false, true, true, false, 1}}},
        {"r again: off", true, {{"r", true, true, true, false, 1}, {"r", false, false, false, false, 1}}},
        {"r while Shift is held: stops on release", false,
         {{"left shift", true, true, false, true, 5}, {"r", true, true, false, true, 5},
          {"r", false, false, false, true, 5}, {"left shift", false, false, false, false, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot([&c](OrbitCamera& o) { o.autoRotateOn = c.onInScene; });
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string(s.key) + (s.down ? " down" : " up"));
            Key(s.key, s.down);
            EXPECT_EQ(orbit().autoRotateOn, s.on);
            EXPECT_EQ(orbit().rkeyActive, s.rkey);
            EXPECT_EQ(orbit().faster, s.faster);
            EXPECT_FLOAT_EQ(orbit().autoRotateSpeed, s.speed);
        }
        // Turning or not, as left: the yaw moves only while it is on.
        float yaw = orbit().rotationYAxis;
        orbit().velocityX = 0;
        t->Frames(10);
        EXPECT_EQ(orbit().rotationYAxis > yaw, c.steps.back().on);
    }
}

TEST_F(OrbitTest, TheScrollWheelMovesItInAndOutWithinItsDistances) {
    struct Case {
        float scroll, distance;
    } cases[] = {{0, 2}, {0.1f, 1.5f}, {-0.1f, 2.5f}, {1, 1}, {-1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        Boot([](OrbitCamera& o) { o.distance = 2; });
        Frame([&c] { Input::Scroll(c.scroll); });
        EXPECT_FLOAT_EQ(orbit().distance, c.distance);  // the target's own collider is no wall
        ExpectPlaced(0, 0, c.distance);
    }
}

// The wall's near face is 0.9 from the target. A hit takes the hit distance off what is left;
// the clamp brings it back to distanceMin the next frame, and the wall is only hit again once
// the camera stands behind it.
TEST_F(OrbitTest, AWallInTheWayShortensTheDistanceUntilTheWheelMovesItOut) {
    Boot();
    ASSERT_FLOAT_EQ(orbit().distance, 3);
    t->Find("Wall")->SetActive(true);
    for (float d : {2.1f, 1.2f, 0.3f, 1.f, 0.1f, 1.f, 0.1f}) {
        Frame();
        EXPECT_NEAR(orbit().distance, d, 1e-3f);
        ExpectPlaced(0, 0, orbit().distance);
    }
    t->Find("Wall")->SetActive(false);
    t->Frames(5);
    EXPECT_NEAR(orbit().distance, 1, 1e-4f);  // only clamped up, not back to where it was
    Frame([] { Input::Scroll(-0.4f); });
    EXPECT_NEAR(orbit().distance, 3, 1e-4f);
    ExpectPlaced(0, 0, 3);
}

TEST_F(OrbitTest, WithoutATargetItWarnsEveryFrameAndStaysWhereItIs) {
    Boot();
    t->Frames(9);
    int warnings = 0;
    for (const engine::LogLine& l : t->log().Lines())
        if (l.text == "Orbit Camera - No Target Set") warnings += l.level == engine::LogLevel::Warning ? 1 : 100;
    EXPECT_EQ(warnings, 10);
    engine::Transform& lost = t->Find("Lost")->transform();
    ExpectNear(lost.position(), {7, 7, 7});
    EXPECT_NEAR(lost.eulerAngles().y, 30, 1e-3f);
}

}  // namespace
