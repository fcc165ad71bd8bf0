#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/anim_view.h"
#include "engine/anim/animator.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using animtest::AnimFixture;
using animtest::ClipFrom;
using animtest::ControllerFrom;
using animtest::EventLog;

namespace {

// One camera at the origin looking along +Z, 90 degrees to the corner, out to 100.
AnimView Ahead() { return AnimView{{0, 0, 0}, {0, 0, 1}, 45, 100}; }

TEST_F(AnimFixture, WhatAViewSees) {
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool seen;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 50}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"beside, outside the cone", {20, 0, 5}, 1, false},
        {"just outside the edge, but its body reaches in", {11, 0, 10}, 1.5f, true},
        {"past the fog", {0, 0, 101.6f}, 1.5f, false},
        {"at the fog, its body reaching in", {0, 0, 101}, 1.5f, true},
        {"round the eye, even behind it", {0, 0, -1}, 1.5f, true},
    };
    AnimView v = Ahead();
    SetAnimViews(world, &v, 1);
    for (const Case& c : cases) EXPECT_EQ(AnimSeen(world, c.centre, c.radius), c.seen) << c.what;

    // A second view (the map looking down all round) sees what the first does not.
    AnimView views[2] = {Ahead(), AnimView{{0, 50, -10}, {0, -1, 0}, 180, 200}};
    SetAnimViews(world, views, 2);
    EXPECT_TRUE(AnimSeen(world, {0, 0, -10}, 1));
    EXPECT_FALSE(AnimSeen(world, {0, 0, -400}, 1)) << "beyond both";
    SetAnimViews(world, nullptr, 0);
    EXPECT_TRUE(AnimSeen(world, {0, 0, -400}, 1)) << "without views everything is seen";
}

// A walker's arm swings; its animator culls. Nobody looking: the arm stays put while the state
// machine keeps its time and takes its transitions; looked at again, the pose is there at once.
struct CulledAnimator : AnimFixture {
    GameObject* body = world.CreateObject("Walker");
    GameObject* arm = world.CreateObject("Arm", body);
    EventLog* events = body->AddComponent<EventLog>();
    Animator* anim = body->AddComponent<Animator>();

    void SetUp() override {
        AnimFixture::SetUp();
        auto clips = [](const std::string& name) {
            return ClipFrom(R"({"length": 1, "wrap": "Loop", "tracks": [
                {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [90, 0, 0]]]},
                {"path": "Arm", "property": "active", "keys": [[0, 1], [0.5, 0]]}]})",
                            name);
        };
        anim->SetController(ControllerFrom(R"({"parameters": [{"name": "go", "type": "trigger"}],
          "layers": [{"states": [
            {"name": "Walk", "clip": "swing", "length": 1, "loop": true, "transitions": [
                {"to": "Stop", "conditions": [{"param": "go", "mode": "If"}]}]},
            {"name": "Stop", "length": 1, "events": [{"time": 0.5, "op": "Mark", "arg": "half"}]}]}]})",
                                           clips));
        anim->cullingMode = AnimatorCulling::CullUpdateTransforms;
        body->transform().SetPosition({0, 0, 20});
    }
    void LookFrom(Vec3 forward) {
        AnimView v{{0, 0, 0}, forward, 45, 100};
        SetAnimViews(world, &v, 1);
    }
};

TEST_F(CulledAnimator, UnseenItSkipsThePoseButKeepsItsTimeSwitchesAndTransitions) {
    LookFrom({0, 0, 1});
    Run(15);  // a quarter through the swing, seen
    float seenAngle = Angle(arm->transform().localRotation(), Quat::Identity());
    EXPECT_GT(seenAngle, 10);

    LookFrom({0, 0, -1});  // turned away
    Run(20);
    EXPECT_NEAR(Angle(arm->transform().localRotation(), Quat::Identity()), seenAngle, 0.01f) << "the pose waits";
    EXPECT_FALSE(arm->ActiveSelf()) << "keyed switches are written even unseen (past half of the clip)";
    // Its time ran on, stepped on one frame of every few.
    float nt = anim->GetCurrentStateNormalizedTime();
    EXPECT_LE(nt, 35 / 60.f + 1e-4f);
    EXPECT_GT(nt, (35 - int(Animator::kUnseenEvery)) / 60.f);

    // Looked at again, within the few frames it has caught up all the time and is posed.
    LookFrom({0, 0, 1});
    Run(int(Animator::kUnseenEvery));
    EXPECT_NEAR(anim->GetCurrentStateNormalizedTime(), 39 / 60.f, 1e-4f) << "seen again, it catches up";
    EXPECT_NEAR(Angle(arm->transform().localRotation(), Quat::Identity()), 90 * 39 / 60.f, 0.5f) << "and is posed";
    Run(1);
    EXPECT_NEAR(Angle(arm->transform().localRotation(), Quat::Identity()), 90 * 40 / 60.f, 0.5f) << "every frame, near";

    LookFrom({0, 0, -1});
    anim->SetTrigger("go");
    Run(int(Animator::kUnseenEvery));
    EXPECT_TRUE(anim->IsInState("Stop")) << "a trigger is taken within the few frames";
    Run(60);
    EXPECT_EQ(events->Count("half"), 1) << "an unseen state's events fire once, as ever";
}

// Switched off between two of its few unseen steps and back on in view, it does not wait for
// the rest of them: wherever in the stagger it was, it steps and is posed on its first frame.
TEST_F(CulledAnimator, SwitchedBackOnInViewItIsPosedAtOnce) {
    anim->keepStateOnDisable = true;
    for (unsigned offset = 0; offset < Animator::kUnseenEvery; ++offset) {
        SCOPED_TRACE(offset);
        LookFrom({0, 0, -1});
        Run(1);
        body->SetActive(false);
        Run(1);
        body->SetActive(true);
        LookFrom({0, 0, 1});
        float before = anim->GetCurrentStateNormalizedTime();
        Run(1);
        float nt = anim->GetCurrentStateNormalizedTime();
        EXPECT_GT(nt, before);
        EXPECT_NEAR(Angle(arm->transform().localRotation(), Quat::Identity()), 90 * nt, 0.5f);
    }
}

TEST_F(CulledAnimator, SeenFromFarOffItIsPosedOnOneFrameInAFew) {
    body->transform().SetPosition({0, 0, Animator::kFarPoseDistance + 20});
    LookFrom({0, 0, 1});
    int changes = 0;
    Quat last = arm->transform().localRotation();
    const int frames = 6 * int(Animator::kUnseenEvery);
    for (int i = 0; i < frames; ++i) {
        Run(1);
        changes += Angle(arm->transform().localRotation(), last) > 1;  // a step swings 6 degrees
        last = arm->transform().localRotation();
    }
    EXPECT_GE(changes, 5);
    EXPECT_LE(changes, 6);
    EXPECT_NEAR(anim->GetCurrentStateNormalizedTime(), frames / 60.f, Animator::kUnseenEvery / 60.f + 1e-4f);
}

// How often its states step, by where the body is from the one eye and whether it is seen.
TEST_F(CulledAnimator, ItStepsLessOftenTheLessItCanBeSeen) {
    struct Case {
        const char* what;
        float z;       // the body's distance ahead of the eye
        Vec3 looking;  // the view's direction
        unsigned every;
    };
    const Case cases[] = {
        {"seen near: every frame", 20, {0, 0, 1}, 1},
        {"seen from far off", Animator::kFarPoseDistance + 20, {0, 0, 1}, Animator::kUnseenEvery},
        {"unseen near the eye", Animator::kNearUnseenDistance - 5, {0, 0, -1}, Animator::kUnseenEvery},
        {"unseen farther off", Animator::kNearUnseenDistance + 5, {0, 0, -1}, Animator::kFarUnseenEvery},
    };
    for (const Case& c : cases) {
        body->transform().SetPosition({0, 0, c.z});
        LookFrom(c.looking);
        Run(int(Animator::kFarUnseenEvery));  // into its place in the stagger
        int steps = 0;
        float last = anim->GetCurrentStateNormalizedTime();
        const int frames = 6 * int(Animator::kFarUnseenEvery);
        for (int i = 0; i < frames; ++i) {
            Run(1);
            float nt = anim->GetCurrentStateNormalizedTime();
            steps += nt != last;
            last = nt;
        }
        EXPECT_EQ(steps, frames / int(c.every)) << c.what;
    }
}

TEST_F(CulledAnimator, AlwaysAnimateIgnoresTheViews) {
    anim->cullingMode = AnimatorCulling::AlwaysAnimate;
    LookFrom({0, 0, -1});
    Run(15);
    EXPECT_GT(Angle(arm->transform().localRotation(), Quat::Identity()), 10);
}

}  // namespace
