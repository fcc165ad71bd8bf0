// Jetpack flight and the powers on the gameplay fixture scene, and the game's additions to the
// character controller and its camera.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_script.h"
#include "game/core/player_camera_extension.h"
#include "game/core/player_character_controller.h"
#include "kit/character/third_person_camera.h"
#include "tests/game/core/gameplay_fixture.h"

using namespace engine;
using game::PlayerCharacterController;

namespace {

class Flight : public test::GameplayFixture {
protected:
    std::unique_ptr<test::TestWorld> t;
    game::GamePlayScript* gp = nullptr;
    PlayerCharacterController* pc = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        GameplayFixture::SetUp();
        t = Started(1);
        gp = Play(*t);
        pc = t->Find("Player")->GetComponent<PlayerCharacterController>();
        body = pc->body();
        animator = t->Find("Player")->GetComponent<Animator>();
        ASSERT_TRUE(body && animator);
    }
    void TearDown() override {
        t.reset();
        GameplayFixture::TearDown();
    }
    // Holds the character still at this height, in the world's axes.
    void PlaceAt(Vec3 feet, float yaw = 0) {
        t->Find("Player")->transform().SetPosition(feet);
        t->Find("Player")->transform().SetEulerAngles({0, yaw, 0});
        body->SetVelocity({});
    }
    GameObject* FlyingBtn() { return t->Find("Canvas/PlayerUI/FlyingBtn"); }
};

}  // namespace

TEST_F(Flight, TheToggleSwitchesControlsTrailsAndGravity) {
    t->Frames(2);
    ASSERT_TRUE(FlyingBtn()->ActiveSelf()) << "on the ground the toggle is offered";
    struct State {
        bool flying;
    } states[] = {{true}, {false}, {true}, {false}};
    for (const State& s : states) {
        SCOPED_TRACE(s.flying ? "to flight" : "to foot");
        ASSERT_TRUE(t->Click("Canvas/PlayerUI/FlyingBtn"));
        EXPECT_EQ(pc->isFlying, s.flying);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(t->Active("Player/Trails/Trail" + std::to_string(i)), s.flying) << i;
        EXPECT_FALSE(t->Active("Player/Trails/Trail4")) << "only the first four trails belong to flight";
        EXPECT_EQ(body->useGravity, !s.flying) << "gravity comes back when flight ends";
        EXPECT_EQ(t->Active("Canvas/PlayerUI/PlayerControls"), !s.flying);
        EXPECT_EQ(t->Active("Canvas/PlayerUI/FlyingControls"), s.flying);
    }
}

TEST_F(Flight, TheToggleIsOfferedOnlyNearTheGround) {
    pc->SetEnabled(false);  // the test writes the ground distance and the jump itself
    struct Case {
        float groundDistance;
        bool jumping;
        bool before;
        bool after;
        bool seated = false;
    } cases[] = {
        {0.24f, false, false, true},  {0.26f, false, true, false},
        {0.25f, false, true, true},   {0.25f, false, false, false},  // at the threshold it stays
        {0.10f, true, true, true},    // a jump near the ground keeps it
        {0.26f, true, true, false},   {0.25f, true, true, false},    // until the jump is higher
        {0.10f, false, true, false, true},  {0.10f, false, false, false, true},  // never from a seat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.groundDistance) + (c.jumping ? " jumping" : "") +
                     (c.seated ? " seated" : "") + (c.before ? ", shown before" : ", hidden before"));
        pc->isJumping = c.jumping;
        gp->sit = c.seated;
        animator->SetFloat("GroundDistance", c.groundDistance);
        FlyingBtn()->SetActive(c.before);
        t->Frames(1);
        EXPECT_EQ(FlyingBtn()->ActiveSelf(), c.after);
    }
}

TEST_F(Flight, UpAndDownPushEveryPhysicsStepAndCancelTogether) {
    gp->FlyingButton_Onclick();  // flying: no gravity, no ground pull
    const float w = pc->freeWalkSpeed;
    struct Case {
        bool up, down;
        float sign;
    } cases[] = {{true, false, 1}, {false, true, -1}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.up ? "up " : "") + (c.down ? "down" : ""));
        PlaceAt({0, 20, 0});
        t->Frames(1);  // a push still queued from the last case goes now
        PlaceAt({0, 20, 0});
        if (c.up) gp->OnPointerDown_UpButton();
        if (c.down) gp->OnPointerDown_DownButton();
        t->Frames(30);  // half a second: 25 physics steps
        gp->ResetFlyVariables();
        EXPECT_FALSE(gp->flyUp || gp->flyDown);
        // w a second for each of the steps, give or take the step the last frame ends in.
        const float perStep = c.sign * w * Time::fixedDeltaTime;
        EXPECT_NEAR(body->velocity().y, perStep * 25, std::abs(perStep) * 1.01f + 1e-4f);
    }
}

TEST_F(Flight, LettingGoHoldsTheHeightAndTheCeilingHolds) {
    gp->FlyingButton_Onclick();
    PlaceAt({0, 20, 0});
    gp->OnPointerDown_UpButton();
    t->Seconds(4);  // long enough to reach the climb limit
    EXPECT_NEAR(body->velocity().y, pc->maxClimbSpeed, 0.2f);
    gp->OnPointerUp_UpButton();
    t->Seconds(0.6f);
    const float held = t->Find("Player")->transform().position().y;
    EXPECT_NEAR(body->velocity().y, 0, 0.05f);
    t->Seconds(5);
    EXPECT_NEAR(t->Find("Player")->transform().position().y, held, 0.05f) << "no drift up or down";

    // Climbing into the ceiling stops there, even with the button held on.
    PlaceAt({0, pc->flightCeiling - 2, 0});
    gp->OnPointerDown_UpButton();
    t->Seconds(3);
    EXPECT_LT(t->Find("Player")->transform().position().y, pc->flightCeiling + 0.2f);
    EXPECT_LT(body->velocity().y, 0.5f);
    gp->OnPointerUp_UpButton();
    // A body put above it (a push through) sinks back under it.
    PlaceAt({0, pc->flightCeiling + 3, 0});
    t->Seconds(3);
    EXPECT_LT(t->Find("Player")->transform().position().y, pc->flightCeiling + 0.2f);
}

TEST_F(Flight, TheFastButtonPushesAlongTheCharactersForwardAndLogsEveryFrame) {
    gp->FlyingButton_Onclick();
    t->Frames(1);
    ASSERT_TRUE(t->Click("Canvas/PlayerUI/FlyingControls/Fast"));  // a tap: down, then up
    EXPECT_TRUE(t->log().Has("fastup"));
    EXPECT_TRUE(t->log().Has("fastdown"));
    EXPECT_FALSE(gp->flyfast);

    struct Case {
        float yaw;
        Vec3 forward;
    } cases[] = {{90, {1, 0, 0}}, {0, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("facing " + std::to_string(c.yaw));
        PlaceAt({0, 20, 0}, c.yaw);
        t->Frames(1);
        const Vec3 from = t->Find("Player")->transform().position();
        const int before = t->log().Count("fastfly");
        gp->OnPointerdown_flyfast();
        t->Frames(5);
        gp->OnPointerUp_flyfast();
        t->Frames(3);
        EXPECT_EQ(t->log().Count("fastfly") - before, 5);
        // The motor owns the horizontal speed, so each push carries the body over its own step:
        // 50000 / 70 kg for 0.02 s is about 0.29 m.
        const Vec3 moved = t->Find("Player")->transform().position() - from;
        EXPECT_GT(Dot(moved, c.forward), 1.0f);
        EXPECT_NEAR((moved - c.forward * Dot(moved, c.forward)).Length(), 0, 0.01f);
    }
}

TEST_F(Flight, PowersRaiseTheirFlagForTheirTime) {
    struct Case {
        const char* name;  // the power button's operation and its animator flag
        float seconds;
    } cases[] = {{"magic1", 2}, {"magic2", 3}, {"magic3", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Reflection::Send(gp->gameObject(), c.name, Arg{}), 1);
        EXPECT_TRUE(animator->GetBool(c.name));
        t->Seconds(c.seconds - 0.1f);
        EXPECT_TRUE(animator->GetBool(c.name));
        t->Seconds(0.2f);
        EXPECT_FALSE(animator->GetBool(c.name));
    }
}

TEST_F(Flight, ASecondPressRunsItsOwnCountdown) {
    gp->magic2();
    t->Seconds(1);
    gp->magic2();
    t->Seconds(1.9f);
    EXPECT_TRUE(animator->GetBool("magic2"));
    t->Seconds(0.2f);  // three seconds after the first press
    EXPECT_FALSE(animator->GetBool("magic2"));
    animator->SetBool("magic2", true);
    t->Seconds(0.7f);
    EXPECT_TRUE(animator->GetBool("magic2"));
    t->Seconds(0.2f);  // three seconds after the second
    EXPECT_FALSE(animator->GetBool("magic2"));
}

TEST_F(Flight, SprintSpeedAndGroundCheckFollowFlightAndSeat) {
    struct Case {
        bool sit, flying;
        float sprint;
        bool pulledDown;
    } cases[] = {
        {false, false, 4, true},
        {false, true, 10, false},
        {true, false, 6, false},  // seated: the vehicle has the character
        {true, true, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sit ? "seated" : "on foot") + (c.flying ? ", flying" : ""));
        gp->sit = c.sit;
        pc->isFlying = c.flying;
        pc->freeSprintSpeed = 6;
        body->useGravity = false;  // only the ground check can pull it down
        PlaceAt({0, 5, 0});
        t->Frames(6);
        EXPECT_EQ(pc->freeSprintSpeed, c.sprint);
        if (c.pulledDown)
            EXPECT_LT(body->velocity().y, -0.5f);
        else
            EXPECT_NEAR(body->velocity().y, 0, 1e-4f);
        EXPECT_EQ(animator->GetBool("isFlying"), c.flying);
    }
}

TEST_F(Flight, TheCameraTurnsAStandingCharacterOnFoot) {
    auto* cam = t->Find("Main Camera")->GetComponent<kit::ThirdPersonCamera>();
    t->Find("Main Camera")->GetComponent<game::PlayerCameraExtension>()->SetEnabled(true);
    Transform& player = t->Find("Player")->transform();
    struct Case {
        const char* name;
        bool sit;
        float horizontal;
        int frames;
        float facing;
    } cases[] = {
        // From facing +Z the first frame gives exactly the camera's yaw; then the rotation's own
        // y component (sin 45 degrees) is added as degrees.
        {"standing, one frame", false, 0, 1, 90},
        {"standing, two frames", false, 0, 2, 90.7071f},
        // Walking to the camera's right (-Z) turns by the walk alone.
        {"walking", false, 1, 40, 180},
        {"seated", true, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gp->sit = c.sit;
        cam->yaw = 0;
        PlaceAt({0, 0, 0});
        t->Frames(2);
        ASSERT_NEAR(FacingYaw(player), 0, 0.01f);
        Input::SetVirtualAxis("Horizontal", c.horizontal);
        cam->yaw = 90;
        t->Frames(c.frames);
        EXPECT_NEAR(FacingYaw(player), c.facing, c.horizontal != 0 ? 2.f : 0.01f);
        Input::SetVirtualAxis("Horizontal", 0);
        t->Frames(1);  // the controller reads the stick once a frame
    }
}
