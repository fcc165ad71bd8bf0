// The view rig in its fixture scene: the glide to the first view, the share covered per physics
// step and the shorter way round for each angle, the view buttons, and refused choices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "game/cameras/camera_view_gamep_lay.h"
#include "tests/support/test_world.h"

using engine::Vec3;
using game::CameraViewGamepLay;

namespace {

// Angles compared on the circle: 359.99 and 0 are the same heading.
void ExpectAngles(Vec3 a, Vec3 b, float tol = 0.05f) {
    // std::remainder brings the difference into -180..180, so 359.99 against 0 is off by 0.01
    // instead of 359.99.
    auto off = [](float x, float y) { return std::abs(std::remainder(x - y, 360.f)); };
    EXPECT_LT(off(a.x, b.x), tol) << a.x << " vs " << b.x;
    EXPECT_LT(off(a.y, b.y), tol) << a.y << " vs " << b.y;
    EXPECT_LT(off(a.z, b.z), tol) << a.z << " vs " << b.z;
}

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct ViewRigTest : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;

    // Runs no frame, so a test can still pose the rig and its views before the first step reads
    // them.
    void Boot() {
        t.reset();  // close the old world first: closing turns stderr logging back on
        t = std::make_unique<test::TestWorld>("cameras_views");
    }
    void TearDown() override { t.reset(); }
    CameraViewGamepLay& rig() { return *t->Find("Rig")->GetComponent<CameraViewGamepLay>(); }
    engine::Transform& rigPose() { return t->Find("Rig")->transform(); }
    engine::Transform& view(const char* name) { return t->Find(std::string("Views/") + name)->transform(); }
    // Frames until the first physics step has moved the rig.
    void UntilFirstStep() {
        // A frame need not contain a physics step, so this runs single frames and stops at the
        // first change of position. That only works while the rig starts away from its view, and
        // it gives up after five frames.
        Vec3 before = rigPose().position();
        for (int i = 0; i < 5 && rigPose().position() == before; ++i) t->Frames(1);
        ASSERT_NE(rigPose().position(), before);
    }
};

TEST_F(ViewRigTest, StartsOnTheFirstViewAndSettlesThere) {
    Boot();
    t->Frames(1);
    EXPECT_EQ(rig().currentView.Get(), t->Find("Views/Front"));
    // At half the remaining way per 0.02 s step, one second is about fifty halvings, which leaves
    // far less than the tolerance.
    t->Seconds(1);
    ExpectNear(rigPose().position(), {0, 2, -10});
    ExpectAngles(rigPose().eulerAngles(), {10, 0, 0});
}

// transitionSpeed 25 × a 0.02 s step: each step covers half of what is left.
TEST_F(ViewRigTest, EachStepCoversItsShareOfTheWayAndTurnsTheShorterWayRound) {
    struct Case {
        const char* name;
        // Each axis is halved on its own along its shorter arc. Yaw 100 to 300 is +200, or -160
        // the short way, so one step ends at 100 - 80 = 20. In the last case yaw 350 to 30 is +40
        // and ends at 370, which is 10, while roll 10 to 330 is -40 and ends at -10, which is 350.
        Vec3 from, to, half;  // Euler angles: rig, view, after one step
    } cases[] = {
        {"yaw across north", {0, 350, 0}, {0, 10, 0}, {0, 0, 0}},
        {"yaw across north backwards", {0, 10, 0}, {0, 350, 0}, {0, 0, 0}},
        {"a quarter turn", {0, 0, 0}, {0, 90, 0}, {0, 45, 0}},
        {"yaw past the half turn", {0, 100, 0}, {0, 300, 0}, {0, 20, 0}},
        {"roll across zero", {0, 0, 340}, {0, 0, 20}, {0, 0, 0}},
        {"pitch up and down", {30, 0, 0}, {-30, 0, 0}, {0, 0, 0}},
        {"every axis at once", {20, 350, 10}, {40, 30, 330}, {30, 10, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        rigPose().SetEulerAngles(c.from);
        // Front is the view the rig picks at start-up, so turning it sets the goal without
        // pressing a button.
        view("Front").SetEulerAngles(c.to);
        UntilFirstStep();
        // Halfway from the origin to Front at (0, 2, -10), which also shows that exactly one step
        // ran: a second would have reached (0, 1.5, -7.5).
        ExpectNear(rigPose().position(), {0, 1, -5});
        ExpectAngles(rigPose().eulerAngles(), c.half);
    }
}

// One world serves all the cases, so each glide starts where the last one ended. Front comes last
// because the rig already starts there, and picking it first would prove nothing.
TEST_F(ViewRigTest, TheViewButtonsPickWhereTheRigGoes) {
    struct Case {
        const char* button;
        const char* view;
        Vec3 position, angles;
    } cases[] = {
        {"Canvas/View1", "Views/Side", {10, 2, 0}, {0, 270, 0}},
        {"Canvas/View2", "Views/Top", {0, 30, 0}, {60, 350, 20}},
        {"Canvas/View0", "Views/Front", {0, 2, -10}, {10, 0, 0}},
    };
    Boot();
    t->Seconds(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(t->Click(c.button));
        EXPECT_EQ(rig().currentView.Get(), t->Find(c.view));
        t->Seconds(1);
        ExpectNear(rigPose().position(), c.position);
        ExpectAngles(rigPose().eulerAngles(), c.angles);
    }
}

TEST_F(ViewRigTest, AViewOutsideTheListIsRefusedAndTheRigKeepsItsCourse) {
    Boot();
    t->Frames(1);
    // Side is chosen first so that a refused choice falling back to the first view would show up
    // in the checks below.
    ASSERT_TRUE(t->Click("Canvas/View1"));
    ASSERT_TRUE(t->Click("Canvas/View5"));
    EXPECT_TRUE(t->log().Has("CameraViewGamepLay on Rig: view 5 is outside the 3 views set"));
    // -1 and 3 are the nearest indices on either side of the valid 0 to 2. Each puts its own
    // number in the message, so the line logged for view 5 cannot satisfy these checks.
    for (int i : {-1, 3}) {
        rig().MoveToTarget(i);
        EXPECT_TRUE(t->log().Has("CameraViewGamepLay on Rig: view " + std::to_string(i) + " is outside the 3 views set"));
    }
    EXPECT_EQ(rig().currentView.Get(), t->Find("Views/Side"));
    t->Seconds(1);
    ExpectNear(rigPose().position(), {10, 2, 0});
}

TEST_F(ViewRigTest, ARigWithoutViewsSaysSoAndStaysPut) {
    Boot();
    t->Seconds(0.5f);
    EXPECT_TRUE(t->log().Has("CameraViewGamepLay on EmptyRig: no views set"));
    auto& empty = *t->Find("EmptyRig")->GetComponent<CameraViewGamepLay>();
    // With an empty list even index 0 is out of range. The half second that follows shows that the
    // refused call, like start-up, leaves the pose alone.
    empty.MoveToTarget(0);
    EXPECT_TRUE(t->log().Has("CameraViewGamepLay on EmptyRig: view 0 is outside the 0 views set"));
    t->Seconds(0.5f);
    ExpectNear(empty.transform().position(), {5, 5, 5});
    ExpectAngles(empty.transform().eulerAngles(), {0, 45, 0});
}

}  // namespace
