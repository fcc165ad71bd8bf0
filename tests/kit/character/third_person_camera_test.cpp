#include "kit/character/third_person_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/kit/character/character_fixture.h"

using namespace engine;

namespace {

class CharacterCamera : public test::CharacterFixture {
protected:
    GameObject* target = nullptr;
    kit::ThirdPersonCamera* cam = nullptr;

    void Rig(Vec3 at = {0, 0, 0}, float targetYaw = 0) {
        target = Object("target", at);
        target->transform().SetEulerAngles({0, targetYaw, 0});
        cam = Object("camera", {})->AddComponent<kit::ThirdPersonCamera>();
        cam->target.Reset(target);
        cam->pitch = 0;
    }
    Vec3 CamPos() const { return cam->transform().position(); }
    // Pointer in window pixels (origin top-left); the screen is 1280 x 720.
    void Drag(Vec2 from, Vec2 by) {
        Input::PointerMove(from);
        Step();
        Input::PointerButton(0, true);
        Step();
        Input::PointerMove(from + by);
        Step(2);  // a move shows in the axes of the frame after the one it arrived in
        Input::PointerButton(0, false);
        Step();
    }
};

void ExpectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(CharacterCamera, StartsBehindTheTargetAndFollowsIt) {
    Rig({0, 0, 0}, 90);  // the target faces +X
    Step();
    EXPECT_NEAR(cam->yaw, 90, 1e-3f);
    ExpectNear(CamPos(), {-4, 1.5f, 0}, 1e-3f);
    EXPECT_GT(Dot(cam->transform().forward(), Vec3::Right()), 0.999f);
    target->transform().SetPosition({10, 0, 5});
    Step();
    ExpectNear(CamPos(), {6, 1.5f, 5}, 1e-3f);
}

TEST_F(CharacterCamera, DraggingInsideTheLookAreaTurnsIt) {
    Rig();
    cam->lookArea = {0.5f, 0, 0.5f, 1};  // the right half of the screen
    Step();
    struct Case {
        const char* name;
        Vec2 from, by;
        float yaw, pitch;
    } cases[] = {
        // 100 px right: 10 look units of 3 degrees; 50 px down: 5 units of 2 degrees (looks down).
        {"right half, drag right and down", {900, 360}, {100, 50}, 30, 10},
        {"left half (the joystick)", {300, 360}, {100, 50}, 0, 0},
        {"pitch stops at its limit", {900, 360}, {0, 1000}, 0, 70},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cam->yaw = 0;
        cam->pitch = 0;
        Drag(k.from, k.by);
        EXPECT_NEAR(cam->yaw, k.yaw, 1e-3f);
        EXPECT_NEAR(cam->pitch, k.pitch, 1e-3f);
    }
    // Moving the pointer without holding it does nothing.
    cam->yaw = 0;
    Input::PointerMove({1000, 300});
    Step();
    EXPECT_NEAR(cam->yaw, 0, 1e-6f);
}

TEST_F(CharacterCamera, ScrollZoomsWithinItsLimits) {
    Rig();
    Step();
    Input::Scroll(2);
    Step();
    EXPECT_NEAR(cam->distance, 2, 1e-4f);
    ExpectNear(CamPos(), {0, 1.5f, -2}, 1e-3f);
    Input::Scroll(5);
    Step();
    EXPECT_NEAR(cam->distance, cam->minDistance, 1e-4f);
    Input::Scroll(-50);
    Step();
    EXPECT_NEAR(cam->distance, cam->maxDistance, 1e-4f);
}

TEST_F(CharacterCamera, AWallBehindTheTargetPullsItIn) {
    Rig();
    Block("wall", {0, 1.5f, -2.5f}, {4, 4, 0.2f});  // front face 2.4 behind the pivot
    Step(2);
    EXPECT_NEAR(CamPos().z, -2.4f + cam->clipMargin, 0.02f);
    cam->avoidClipping = false;
    Step();
    EXPECT_NEAR(CamPos().z, -4, 1e-3f);
}

TEST_F(CharacterCamera, FreeRotationStepsSeeTheLookInputBeforeItIsStored) {
    Rig();
    cam->dragToLook = false;
    cam->lockInput = false;
    Step();
    float seenYaw = -1;
    cam->freeRotationSteps.Add([&](kit::ThirdPersonCamera& c, float& yaw, float& pitch) {
        EXPECT_EQ(&c, cam);
        seenYaw = yaw;
        pitch = 200;  // the camera still clamps what a step leaves
    });
    // The shape of a game step: a standing character turns to face the way the camera looks.
    cam->freeRotationSteps.Add([&](kit::ThirdPersonCamera& c, float& yaw, float&) {
        c.target->transform().SetEulerAngles({0, yaw, 0});
    });
    Input::SetVirtualAxis("Mouse X", 5);  // a look pad feeding the axis
    Step();
    EXPECT_NEAR(seenYaw, 15, 1e-4f);
    EXPECT_NEAR(cam->yaw, 15, 1e-4f);
    EXPECT_NEAR(cam->pitch, cam->maxPitch, 1e-4f);
    EXPECT_NEAR(target->transform().eulerAngles().y, 15, 1e-3f);
}

TEST_F(CharacterCamera, TheCharacterWalksTheWayTheRigLooksWithoutBeingTold) {
    Floor();
    kit::ThirdPersonController* c = Player({0, 0, 0});
    cam = Object("rig", {})->AddComponent<kit::ThirdPersonCamera>();
    cam->target.Reset(&c->gameObject());
    cam->startBehindTarget = false;
    cam->yaw = -90;  // looks along -X
    cam->pitch = 0;
    Step(5);
    Press("w");
    Step(30);
    EXPECT_LT(c->body()->velocity().x, -3.9f);
    EXPECT_NEAR(c->body()->velocity().z, 0, 0.05f);
    // The rig keeps behind the walking character.
    Vec3 behind = c->transform().position() + cam->pivotOffset + Vec3{cam->distance, 0, 0};
    ExpectNear(CamPos(), behind, 0.15f);
}
