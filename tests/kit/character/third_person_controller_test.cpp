/*
 * Runs a third-person character through simulated physics steps and checks how it senses ground,
 * falls, jumps, moves, takes damage, punches and hands control to game callbacks. Most tests set
 * up a player and often a floor, feed keys or call the controller directly, advance with Step, and
 * then read its public fields, its body's velocity or its animator. Keys stay down until they are
 * released, so one press can span many steps. The melee tests add targets that the controller must
 * find by itself in the world. The last tests hook lambdas into the motor and animation steps,
 * where they run on top of the controller's own work.
 */
#include "kit/character/third_person_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/kit/character/character_fixture.h"

using namespace engine;
using test::CallCounter;

namespace {

class Character : public test::CharacterFixture {};

}  // namespace

TEST_F(Character, GroundDistanceIsMeasuredFromTheCapsuleBottomToWhatIsBelow) {
    Floor();
    Block("step", {3, 0.25f, 0}, {2, 0.5f, 2});  // top at 0.5
    kit::ThirdPersonController* c = Player({-3, 0.75f, 0}, true);
    // The animator sits on the same object as the controller, and its parameters start at zero, so
    // a matching value later has to have been written by the controller.
    Animator* anim = AnimatorOn(&c->gameObject(), {{"GroundDistance", ParamType::Float, 0},
                                                  {"IsGrounded", ParamType::Bool, 0}});
    // Each distance is the feet height minus the top of what lies below: 0.75 - 0.5 = 0.25 over
    // the step. Feet 0.05 above the floor still count as grounded, so being grounded has some
    // tolerance. From 30 up the reading stops at 10 instead of giving the true height.
    struct Case {
        const char* name;
        Vec3 feet;
        float distance;
        bool grounded;
    } cases[] = {
        {"over the floor", {-3, 0.75f, 0}, 0.75f, false},
        {"over the step", {3, 0.75f, 0}, 0.25f, false},
        {"standing on the step", {3, 0.5f, 0}, 0, true},
        {"just above the floor", {-3, 0.05f, 0}, 0.05f, true},
        {"out of the ray's reach", {-3, 30, 0}, 10, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->transform().SetPosition(k.feet);
        // One controller is moved from case to case, and its readings change only when it runs, so
        // the move has to be followed by steps before anything is compared.
        Step(2);
        EXPECT_NEAR(c->groundDistance, k.distance, 0.01f);
        EXPECT_EQ(c->isGrounded, k.grounded);
        // The tight tolerance asks for the very value in the field, not for a second measurement
        // that merely comes close.
        EXPECT_NEAR(anim->GetFloat("GroundDistance"), c->groundDistance, 1e-6f);
        EXPECT_EQ(anim->GetBool("IsGrounded"), k.grounded);
    }
}

TEST_F(Character, AFallingCharacterLandsOnTheStepBelowIt) {
    Floor();
    Block("step", {0, 0.25f, 0}, {2, 0.5f, 2});
    kit::ThirdPersonController* c = Player({0, 3, 0});
    Step();
    EXPECT_FALSE(c->isGrounded);
    float last = c->groundDistance;
    // Feet at 3 above a top at 0.5 give 2.5; the slack covers the little it falls during the first
    // step.
    EXPECT_NEAR(last, 2.5f, 0.05f);
    // Free fall over 2.5 m takes about 0.71 s, some 36 steps of 0.02 s, so the limit of 100 only
    // ends the loop when no landing comes. The distance may never grow on the way down, apart from
    // rounding.
    for (int i = 0; i < 100 && !c->isGrounded; ++i) {
        Step();
        EXPECT_LE(c->groundDistance, last + 1e-4f);
        last = c->groundDistance;
    }
    // Grounded can turn true slightly above the surface, so the body gets 20 more steps to settle
    // before its height is compared.
    Step(20);
    EXPECT_TRUE(c->isGrounded);
    EXPECT_NEAR(c->transform().position().y, 0.5f, 0.06f);
}

TEST_F(Character, JumpingLastsFromTakeOffToLanding) {
    Floor();
    kit::ThirdPersonController* c = Player({0, 0, 0});
    // Lets the ground check run first, because the jump below is meant to start from a standing
    // character.
    Step(10);
    ASSERT_TRUE(c->isGrounded);
    ASSERT_FALSE(c->isJumping);

    Press("space");
    Step();
    Release("space");
    EXPECT_TRUE(c->isJumping);
    float top = 0;
    bool airborne = false;
    int frames = 0;
    // Going up at 5 m/s and back takes about 2 * 5 / 9.81 = 1.02 s, roughly 51 steps. The limit of
    // 200 keeps a jump that never ends from hanging the test.
    while (c->isJumping && frames++ < 200) {
        Step();
        top = std::max(top, c->transform().position().y);
        airborne = airborne || !c->isGrounded;
        // By the tenth pass, about 0.2 s in, the character is still rising. A second jump that
        // took effect would push the speed back up, whereas gravity alone leaves it below vy.
        if (frames == 10) {
            // In the air: a second jump does nothing.
            float vy = c->body()->velocity().y;
            c->Jump();
            Step();
            EXPECT_LT(c->body()->velocity().y, vy);
        }
    }
    EXPECT_TRUE(airborne);
    EXPECT_GT(top, 0.8f);  // 5 m/s up under 9.81 reaches about 1.27 m
    EXPECT_FALSE(c->isJumping);
    EXPECT_TRUE(c->isGrounded);
    EXPECT_LT(c->transform().position().y, 0.1f);

    // The button's operation jumps the same way.
    EXPECT_EQ(Reflection::Send(c->gameObject(), "Jump", Arg{}), 1);
    // No step runs between the call and this check, so the jump has to set the flag at once.
    EXPECT_TRUE(c->isJumping);
}

TEST_F(Character, TheGroundCheckPullsDownACharacterWithoutBodyGravity) {
    // Each pass builds a world of its own, so the two runs differ only in groundCheckInMotor.
    for (bool check : {true, false}) {
        SCOPED_TRACE(check ? "ground check on" : "ground check off");
        World w;
        PhysicsWorld p;
        w.AddSystem(&p);
        auto* floor = w.CreateObject("floor")->AddComponent<BoxCollider>();
        // A box 1 high centred at -0.5 has its top at y = 0, so the player's height is also its
        // distance to the floor.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->SetSize({20, 1, 20});
        GameObject* o = w.CreateObject("player");
        o->transform().SetPosition({0, 3, 0});
        auto* rb = o->AddComponent<Rigidbody>();
        // With gravity off, any descent has to come from the controller itself.
        rb->useGravity = false;
        auto* cap = o->AddComponent<CapsuleCollider>();
        cap->SetHeight(1.8f);
        cap->SetRadius(0.3f);
        // The centre is at half of the 1.8 height, which puts the capsule's bottom at the object's
        // origin. Position y can then be read as the height of the feet.
        cap->SetCenter({0, 0.9f, 0});
        auto* c = o->AddComponent<kit::ThirdPersonController>();
        c->groundCheckInMotor = check;
        for (int i = 0; i < 100; ++i) w.Frame(kStep);
        if (check) {
            EXPECT_TRUE(c->isGrounded);
            EXPECT_LT(o->transform().position().y, 0.15f);
        } else {
            // Without the check in the motor the character hangs where it started for the whole
            // 100 frames.
            EXPECT_NEAR(o->transform().position().y, 3, 1e-3f);
            EXPECT_NEAR(c->groundDistance, 3, 0.01f);  // measured all the same
        }
    }
}

TEST_F(Character, MovesRelativeToTheCameraAtTheSpeedOfItsGait) {
    Floor();
    GameObject* cam = Object("camera", {0, 2, -4});
    // Turning the camera away from the world's +Z tells camera-relative movement from
    // world-relative: "w" must now give speed along x and none along z.
    cam->transform().SetEulerAngles({0, 90, 0});  // looks along +X
    struct Case {
        const char* name;
        bool shift, sprintButton, walkByDefault;
        float speed;
    } cases[] = {
        {"running", false, false, false, 4},
        {"walking by default", false, false, true, 2.5f},
        {"sprint key", true, false, false, 6},
        {"sprint button", false, true, false, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new player for each case keeps sprint, speed and facing from carrying over into the
        // next one.
        kit::ThirdPersonController* c = Player({0, 0, 0});
        c->cameraObject.Reset(cam);
        c->walkByDefault = k.walkByDefault;
        c->SetSprint(k.sprintButton);
        Step(5);
        Press("w");
        if (k.shift) Press("left shift");
        // Leaves time to reach full speed and finish turning, since both are checked as settled
        // values.
        Step(40);
        Vec3 v = c->body()->velocity();
        EXPECT_NEAR(v.x, k.speed, 0.05f);
        EXPECT_NEAR(v.z, 0, 0.05f);
        EXPECT_EQ(c->isSprinting, k.shift || k.sprintButton);
        EXPECT_GT(Dot(c->transform().forward(), Vec3::Right()), 0.99f);  // turned to face the way it goes
        Release("w");
        Release("left shift");
        Step(20);
        EXPECT_NEAR(c->body()->velocity().x, 0, 0.05f);  // stops when the stick is let go
        Destroy(&c->gameObject());
        // Destroyed objects go at the end of a frame, so this step removes the old player before
        // the next one is placed on the same spot.
        Step();
    }
}

TEST_F(Character, LockedOrDeadCharactersIgnoreTheSticks) {
    Floor();
    kit::ThirdPersonController* c = Player({0, 0, 0});
    Step(5);
    c->lockMovement = true;
    // Both keys stay down to the end of the test. The second half therefore shows that death
    // blocks the input, not that no key was pressed.
    Press("d");
    Press("space");
    Step(30);
    EXPECT_EQ(c->input, Vec2{});
    EXPECT_FALSE(c->isJumping);
    EXPECT_NEAR(c->transform().position().x, 0, 0.01f);
    c->lockMovement = false;
    // Comes before any step after the unlocking, so the character gets no chance to walk while it
    // is alive and free.
    c->TakeDamage(1000);
    Step(30);
    EXPECT_EQ(c->input, Vec2{});
    EXPECT_NEAR(c->transform().position().x, 0, 0.01f);
}

TEST_F(Character, DeathIsRaisedOnceWhenHealthReachesZero) {
    kit::ThirdPersonController* c = Player({0, 0, 0}, true);
    CallCounter* dead = Counter("dead");
    CallCounter* hurt = Counter("hurt");
    c->onDead.push_back(Call(dead));
    c->onReceiveDamage.push_back(Call(hurt));
    int listened = 0;
    // The flag has to be set before listeners are told, so that a listener can rely on isDead.
    c->deathListeners.Add([&](kit::ThirdPersonController& who) {
        EXPECT_EQ(&who, c);
        EXPECT_TRUE(who.isDead);
        ++listened;
    });
    Step();

    c->TakeDamage(60);
    EXPECT_FLOAT_EQ(c->currentHealth, 40);
    EXPECT_FALSE(c->isDead);
    EXPECT_EQ(dead->calls, 0);
    c->TakeDamage(60);  // past zero: stops at zero
    // 100 - 60 - 60 would be -20; health is held at 0 instead.
    EXPECT_FLOAT_EQ(c->currentHealth, 0);
    EXPECT_TRUE(c->isDead);
    c->TakeDamage(10);
    EXPECT_EQ(Reflection::Send(c->gameObject(), "TakeDamage", Arg::Of(5.f)), 1);
    EXPECT_EQ(dead->calls, 1);
    EXPECT_EQ(listened, 1);
    // The two blows of 60 count, including the one that kills; the 10 and the 5 that follow do
    // not.
    EXPECT_EQ(hurt->calls, 2);  // a dead character takes no more damage

    // Health given back brings it up again; a second death is raised again, once.
    c->AddHealth(30);
    EXPECT_FALSE(c->isDead);
    // Health is 30 here, so this blow kills again and the next one falls on a dead character. That
    // brings each death count to 2, not 3.
    c->TakeDamage(30);
    c->TakeDamage(30);
    EXPECT_EQ(dead->calls, 2);
    EXPECT_EQ(listened, 2);
}

TEST_F(Character, AddHealthIsClampedToTheMaximum) {
    // The sum is held between 0 and the maximum: 50 + 300 stops at 100, and 10 - 20 stops at 0 and
    // kills.
    struct Case {
        float start, add, expect;
        bool dead;
    } cases[] = {
        {50, 30, 80, false},
        {50, 300, 100, false},  // the maximum
        {100, 0, 100, false},
        {50, -20, 30, false},   // a negative amount hurts
        {10, -20, 0, true},
    };
    kit::ThirdPersonController* c = Player({0, 0, 0}, true);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.start << " + " << k.add);
        // State is written directly, so each row starts alive at its own health whatever the row
        // before left behind.
        c->isDead = false;
        c->currentHealth = k.start;
        c->AddHealth(k.add);
        EXPECT_FLOAT_EQ(c->currentHealth, k.expect);
        EXPECT_EQ(c->isDead, k.dead);
    }
    c->isDead = false;
    c->currentHealth = 100;
    c->maxHealth = 500;  // the scene may raise the ceiling
    EXPECT_EQ(Reflection::Send(c->gameObject(), "AddHealth", Arg::Of(300.f)), 1);
    // 100 + 300 = 400 fits under the raised maximum; a fixed limit of 100 would have stopped it
    // there.
    EXPECT_FLOAT_EQ(c->currentHealth, 400);
}

TEST_F(Character, MeleeHitsOnlyWhatIsInFrontAndInReach) {
    Floor();
    kit::ThirdPersonController* c = Player({0, 0, 0});
    // The player faces +Z. The target to the side stands where a lone one does get hit in the
    // turning test below. Here the one in front is nearer, 1.2 against about 1.22, so the hero
    // does not turn aside.
    struct Target {
        const char* name;
        Vec3 at;
        bool hit;
    } targets[] = {
        {"in front", {0, 0, 1.2f}, true},
        {"in front, a little aside", {0.5f, 0, 1.2f}, true},
        {"behind", {0, 0, -1.2f}, false},
        {"to the side", {1.2f, 0, 0.2f}, false},
        {"in front, out of reach", {0, 0, 2.5f}, false},
    };
    std::vector<kit::AICharacter*> ais;
    for (const Target& t : targets) ais.push_back(Ai(t.name, t.at, {0, 0, -1}));
    for (auto* ai : ais) ai->minDetectDistance = ai->maxDetectDistance = 0;
    Step(5);

    Press("f");
    Step();
    Release("f");
    for (size_t i = 0; i < ais.size(); ++i) {
        SCOPED_TRACE(targets[i].name);
        // One blow takes 25 from 100, and a single swing hits both targets in front.
        EXPECT_FLOAT_EQ(ais[i]->currentHealth, targets[i].hit ? 75 : 100);
    }
    // Within the cooldown a second swing does nothing; after it, it hits again.
    c->Attack();
    EXPECT_FLOAT_EQ(ais[0]->currentHealth, 75);
    // Long enough for the cooldown to run out, so the next swing counts and takes the target from
    // 75 to 50.
    Seconds(0.6f);
    EXPECT_EQ(Reflection::Send(c->gameObject(), "Attack", Arg{}), 1);
    EXPECT_FLOAT_EQ(ais[0]->currentHealth, 50);
    EXPECT_FLOAT_EQ(ais[2]->currentHealth, 100);
}

// A blow looks among the damageables that exist, of every world: only its own world's count.
TEST_F(Character, APunchHurtsWhatIsInReachInItsOwnWorldOnly) {
    // Being a Component lets it live on an object in a world, and being Damageable makes it
    // something a blow can find. It counts hits and never dies, so it stays a valid target.
    struct Dummy : Component, kit::Damageable {
        int hits = 0;
        void TakeDamage(float, GameObject*) override { ++hits; }
        bool IsDead() const override { return false; }
    };
    Floor();
    kit::ThirdPersonController* c = Player({0, 0, 0});
    Dummy* here = Object("here", {0, 0, 1.2f})->AddComponent<Dummy>();
    engine::World other;
    GameObject* there = other.CreateObject("there");
    // The same coordinates as the other dummy, so only the world they belong to can tell them
    // apart.
    there->transform().SetPosition({0, 0, 1.2f});
    Dummy* away = there->AddComponent<Dummy>();
    Step(2);
    c->Attack();
    EXPECT_EQ(here->hits, 1);
    EXPECT_EQ(away->hits, 0);
}

// A lone crook beside the hero is punched without turning the view: the hero turns to it.
// One behind, or one out of reach, is not.
TEST_F(Character, APunchTurnsToTheNearestTargetAheadWithinReach) {
    Floor();
    // Positive z is ahead of the player, so the target on the left at z = 0.1 is still just in
    // front of it.
    struct Case {
        const char* name;
        Vec3 at;
        bool hit;
    } cases[] = {
        {"to the right", {1.2f, 0, 0.2f}, true},
        {"to the left, a little back", {-1.2f, 0, 0.1f}, true},
        {"behind", {0, 0, -1.2f}, false},
        {"aside, out of reach", {2.2f, 0, 0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kit::ThirdPersonController* c = Player({0, 0, 0});
        kit::AICharacter* ai = Ai(k.name, k.at, {0, 0, -1});
        ai->minDetectDistance = ai->maxDetectDistance = 0;
        Step(5);
        c->Attack();
        EXPECT_FLOAT_EQ(ai->currentHealth, k.hit ? 75 : 100);
        if (k.hit) {
            Vec3 f = c->transform().forward();
            // Compares directions on the ground plane only; a dot product above 0.99 means within
            // about 8 degrees. No step has run since Attack, so the turn happens inside the call.
            EXPECT_GT(Dot(Vec3{f.x, 0, f.z}.Normalized(), Vec3{k.at.x, 0, k.at.z}.Normalized()), 0.99f);
        }
        // Both have to be gone before the next row, because a leftover target could draw the punch
        // away from the one under test.
        engine::Destroy(&c->gameObject());
        engine::Destroy(&ai->gameObject());
        Step(1);
    }
}

TEST_F(Character, GameStepsRunAfterTheKitsOwnEveryStepAndFrame) {
    Floor();
    kit::ThirdPersonController* c = Player({0, 2, 0});
    Animator* anim = AnimatorOn(&c->gameObject(), {{"GroundDistance", ParamType::Float, 0}});
    struct Owner : Component {};
    GameObject* game = Object("game", {});
    Owner* owner = game->AddComponent<Owner>();

    int motor = 0, animation = 0, owned = 0;
    float seenDistance = -1;
    c->motorSteps.Add([&](kit::ThirdPersonController& who) {
        ++motor;
        // The kit has measured the ground this step already.
        Vec3 bottom = who.transform().position();
        // The floor's top is at 0, so the height of the feet is the distance expected. Reading it
        // in mid-fall would expose a value left from an earlier step.
        EXPECT_NEAR(who.groundDistance, bottom.y, 0.02f);
        seenDistance = who.groundDistance;
    });
    c->animationSteps.Add([&](kit::ThirdPersonController& who) {
        ++animation;
        EXPECT_FLOAT_EQ(anim->GetFloat("GroundDistance"), who.groundDistance);  // written before us
    });
    // Passing an owner ties this callback's life to that component; the one added above has none
    // and stays.
    c->motorSteps.Add([&](kit::ThirdPersonController&) { ++owned; }, owner);

    Step(3);
    EXPECT_EQ(motor, 3);
    EXPECT_EQ(animation, 3);
    EXPECT_EQ(owned, 3);
    EXPECT_GE(seenDistance, 0);

    // A long frame runs several physics steps and one frame update.
    world.Frame(0.06f);
    EXPECT_EQ(motor, 6);
    EXPECT_EQ(animation, 4);

    // A step owned by a destroyed component drops out by itself once it is gone at the end of
    // the frame.
    Destroy(game);
    // The owner still exists during the first of these frames, so its callback runs once more,
    // from 6 to 7, and is gone for the second. The callback without an owner runs in both, from 6
    // to 8.
    Step(2);
    EXPECT_EQ(owned, 7);
    EXPECT_EQ(motor, 8);
    EXPECT_EQ(c->motorSteps.Count(), 1u);
}

TEST_F(Character, AGameStepCanTakeOverTheGroundCheck) {
    // The shape of a flight mode: the game runs the ground check only while not flying and
    // changes the sprint speed by mode.
    Floor();
    kit::ThirdPersonController* c = Player({0, 4, 0});
    c->body()->useGravity = false;
    // With gravity off as well, nothing pulls the character down unless the callback calls
    // CheckGround itself.
    c->groundCheckInMotor = false;
    bool flying = true;
    c->motorSteps.Add([&](kit::ThirdPersonController& who) {
        if (!flying) {
            who.freeSprintSpeed = 4;
            who.CheckGround();
        } else {
            who.freeSprintSpeed = 10;
        }
    });
    Step(50);
    EXPECT_NEAR(c->transform().position().y, 4, 1e-3f);
    EXPECT_FLOAT_EQ(c->freeSprintSpeed, 10);
    // The callback holds this variable by reference, so the change of mode takes effect from the
    // next step.
    flying = false;
    Step(100);
    EXPECT_TRUE(c->isGrounded);
    EXPECT_FLOAT_EQ(c->freeSprintSpeed, 4);
}

TEST_F(Character, AHorizontalPushMovesItOnlyOverTheStepItLandsIn) {
    // A forward force every step (a boost) speeds the character up by the same amount each step
    // instead of piling up, and lets go the step after it stops.
    kit::ThirdPersonController* c = Player({0, 5, 0});
    // Gravity and the ground check are both off, so the push is the only thing that moves the
    // character.
    c->body()->useGravity = false;
    c->groundCheckInMotor = false;
    bool boost = true;
    c->motorSteps.Add([&](kit::ThirdPersonController& who) {
        if (boost) who.body()->AddRelativeForce({0, 0, 50000}, ForceMode::Force);
    });
    // A force of 50000 on a mass of 70 over one 0.02 s step adds 50000 / 70 * 0.02 = 14.3 m/s. If
    // the steps added up, ten of them would reach about 143 m/s.
    const float perStep = 50000 / 70.f * kStep;  // 14.3 m/s
    Step(10);
    EXPECT_NEAR(c->body()->velocity().z, perStep, 0.05f);
    // Ten steps at a constant 14.3 m/s cover 10 * 14.3 * 0.02 = 2.86 m.
    EXPECT_NEAR(c->transform().position().z, 10 * perStep * kStep, 0.05f);
    boost = false;
    Step(2);
    EXPECT_NEAR(c->body()->velocity().z, 0, 1e-3f);
}
