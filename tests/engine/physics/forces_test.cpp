/*
 * Checks how rigid bodies turn forces, gravity, drag and set velocities into motion, and when they
 * fall asleep or wake. A typical test sets up a body, advances the fixture's world by whole steps
 * of 0.02 s and compares the result with numbers worked out by hand. The force mode test builds
 * its own worlds instead, because it needs frames shorter and longer than a step. A push waits in
 * the body until the next physics step uses it up, so the order of AddForce and the frame decides
 * what is measured.
 */
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

class PhysicsForces : public test::PhysicsFixture {
protected:
    // Without a collider or gravity, its velocity changes only through what the test itself
    // applies.
    Rigidbody* FreeBody(float mass) {
        auto* rb = Object("body", {0, 0, 0})->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = false;
        return rb;
    }
};

// Pushes every physics step it sees.
class Thruster : public Component {
public:
    Vec3 force;
    ForceMode mode = ForceMode::Force;
    // Needs a Rigidbody on the same object. It pushes once per physics step rather than once per
    // frame, so a frame of 0.04 s gives two pushes.
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce(force, mode); }
};

TEST_F(PhysicsForces, ModesAreQueuedForTheNextStepOnly) {
    const float mass = 2, dt = 0.02f;
    const Vec3 push{10, 0, 0};
    // With mass 2, a push of 10 and a step of 0.02 s, one application adds 0.1 as Force, 0.2 as
    // Acceleration, 5 as Impulse and 10 as VelocityChange. Only the first and third depend on
    // mass, only the first two on the step.
    struct Mode {
        ForceMode mode;
        const char* name;
        float dv;  // velocity change of one application
    } modes[] = {
        {ForceMode::Force, "Force", 10 / mass * dt},
        {ForceMode::Acceleration, "Acceleration", 10 * dt},
        {ForceMode::Impulse, "Impulse", 10 / mass},
        {ForceMode::VelocityChange, "VelocityChange", 10},
    };
    // Each scenario: frames (seconds) with a push before each marked one; how many pushes land.
    struct Scenario {
        const char* name;
        std::vector<float> frames;
        // Needs one entry per frame, as both lists are read with the same index.
        std::vector<bool> pushBefore;
        int applied;
    } scenarios[] = {
        {"one frame, one step", {0.02f}, {true}, 1},
        {"two frames add up before one step", {0.01f, 0.01f}, {true, true}, 2},
        {"a frame without a step keeps it", {0.01f, 0.01f}, {true, false}, 1},
        {"the second step of a long frame gets none", {0.04f}, {true}, 1},
        {"the step after gets none", {0.02f, 0.02f, 0.02f}, {true, false, false}, 1},
        {"one push per frame, one per step", {0.02f, 0.02f, 0.02f}, {true, true, true}, 3},
    };
    for (const Mode& m : modes)
        for (const Scenario& s : scenarios) {
            SCOPED_TRACE(std::string(m.name) + ": " + s.name);
            // A new pair for every combination, so neither speed nor time left over from a short
            // frame reaches the next one. The physics world is declared second and therefore goes
            // first.
            World w;
            PhysicsWorld p;
            w.AddSystem(&p);
            auto* rb = w.CreateObject("body")->AddComponent<Rigidbody>();
            rb->mass = mass;
            rb->useGravity = false;
            for (size_t i = 0; i < s.frames.size(); ++i) {
                if (s.pushBefore[i]) rb->AddForce(push, m.mode);
                w.Frame(s.frames[i]);
            }
            // The tolerance grows with the expected change, since float error does too: 1e-3 for
            // VelocityChange, but no less than 1e-4 for the small ones.
            EXPECT_NEAR(rb->velocity().x, s.applied * m.dv, 1e-4f * std::max(1.f, m.dv));
            EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
        }
}

TEST_F(PhysicsForces, ForceAddedInFixedUpdateActsInThatStep) {
    Rigidbody* rb = FreeBody(2);
    auto* t = rb->gameObject().AddComponent<Thruster>();
    t->force = {0, 0, 4};
    t->mode = ForceMode::Impulse;
    world.Frame(0.04f);  // two steps
    // Each step adds 4 / 2 = 2, so two steps give 4. If a push waited for the following step, only
    // one would have landed and the speed would be 2.
    EXPECT_NEAR(rb->velocity().z, 2 * 4 / 2.f, 1e-5f);
    // Position integrates the new velocity in the same step: 2*0.02 + 4*0.02.
    EXPECT_NEAR(rb->transform().position().z, 0.12f, 1e-5f);
}

TEST_F(PhysicsForces, RelativeForceFollowsTheBodysAxes) {
    Rigidbody* rb = FreeBody(1);
    rb->transform().SetRotation(Quat::Euler(0, 90, 0));  // forward is now +x
    rb->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(rb->velocity().x, 3, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
}

TEST_F(PhysicsForces, GravityPullsOnlyBodiesThatUseIt) {
    Rigidbody* falling = Object("falling", {0, 0, 0})->AddComponent<Rigidbody>();
    Rigidbody* floating = FreeBody(1);
    floating->gameObject().transform().SetPosition({5, 0, 0});
    // 50 steps make one second, so the speed reaches 9.81. The fall is 9.81 * 0.0004 * 1275 =
    // 5.003, a little more than the 4.905 of the exact formula, because each step moves with the
    // speed it has just updated.
    Step(50);
    // Semi-implicit Euler: after n steps y = -g dt^2 n(n+1)/2.
    EXPECT_NEAR(falling->transform().position().y, -9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(floating->transform().position(), (Vec3{5, 0, 0}));
    // Switching it on later takes effect at the next step.
    floating->useGravity = true;
    Step();
    EXPECT_NEAR(floating->velocity().y, -9.81f * 0.02f, 1e-5f);
}

TEST_F(PhysicsForces, KinematicBodiesIgnoreForcesAndFollowTheirTransform) {
    auto* rb = Object("lift", {0, 0, 0})->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* box = rb->gameObject().AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    // VelocityChange does not depend on mass, so a body that took this push would clearly have
    // moved after five steps.
    rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    Step(5);
    EXPECT_EQ(rb->transform().position(), (Vec3{0, 0, 0}));  // no gravity, no push
    rb->transform().SetPosition({0, 0, 10});
    Step();
    RaycastHit hit;
    // The box is 2 high and centred on y = 0, so a ray from above meets it at y = 1. A hit at z =
    // 10 shows that the collider followed the transform.
    ASSERT_TRUE(Physics::Raycast({0, 10, 10}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
    // A dynamic body it runs into is pushed away.
    auto* ball = Object("ball", {0, 0, 11.6f})->AddComponent<Rigidbody>();
    ball->useGravity = false;
    // The ball's near side is at 11.6 - 0.5 = 11.1 and the box ends at z = 11, so they start 0.1
    // apart.
    ball->gameObject().AddComponent<SphereCollider>()->SetRadius(0.5f);
    Step();
    // Ten moves of 0.1 bring the front of the box from z = 11 to 12. A ball of radius 0.5 that is
    // pushed ahead of it must have its centre beyond 12.5.
    for (int i = 0; i < 10; ++i) {
        rb->transform().SetPosition(rb->transform().position() + Vec3{0, 0, 0.1f});
        Step();
    }
    EXPECT_GT(ball->velocity().z, 0.5f);
    EXPECT_GT(ball->transform().position().z, 12.5f);
}

TEST_F(PhysicsForces, VelocitySetBeforeTheFirstStepAndDrag) {
    Rigidbody* rb = FreeBody(1);
    rb->SetVelocity({0, 0, 5});
    EXPECT_EQ(rb->velocity(), (Vec3{0, 0, 5}));
    Step();
    EXPECT_NEAR(rb->transform().position().z, 0.1f, 1e-5f);
    rb->drag = 5;  // keeps 1 - 5 * 0.02 = 90% a step
    Step();
    EXPECT_NEAR(rb->velocity().z, 4.5f, 1e-3f);
    rb->freezeRotation = true;
    // Frozen rotation has to win over an angular velocity set by hand, so the rotation is compared
    // exactly with the identity.
    rb->SetAngularVelocity({0, 3, 0});
    Step();
    EXPECT_EQ(rb->transform().rotation(), Quat{});
}

TEST_F(PhysicsForces, BodyComesToRestOnStaticGroundAndReportsTheCollisionOnce) {
    BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* crate = Object("crate", {0, 2, 0});
    auto* rb = crate->AddComponent<Rigidbody>();
    crate->AddComponent<BoxCollider>();
    auto* crateLog = crate->AddComponent<test::ContactLog>();
    auto* groundLog = Log(ground);
    // Four seconds, enough to fall, settle and fall asleep. The ground's top is at y = 0 and the
    // crate is 1 high, so it rests with its centre at 0.5.
    Step(200);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->velocity().y, 0, 0.05f);
    EXPECT_EQ(crateLog->collide, 1);
    EXPECT_EQ(groundLog->collide, 1);
    EXPECT_EQ(crateLog->lines.front(), "collide ground");
    EXPECT_TRUE(rb->IsSleeping());
    // A push wakes it.
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_FALSE(rb->IsSleeping());
    // One step at 5 up, less gravity, lifts it by about 0.096, from 0.5 to nearly 0.6.
    EXPECT_GT(crate->transform().position().y, 0.55f);
    // So does moving it: it falls from where it was put.
    Step(200);
    // Must hold before the move, or the check that moving wakes the body would prove nothing.
    ASSERT_TRUE(rb->IsSleeping());
    crate->transform().SetPosition({3, 5, 0});
    Step();
    EXPECT_FALSE(rb->IsSleeping());
    // A body that was moved but stayed asleep would hang at exactly 5.
    EXPECT_LT(crate->transform().position().y, 5);
    EXPECT_NEAR(crate->transform().position().x, 3, 1e-4f);
}

}  // namespace
