// The sync before each step skips whatever did not change: every kind of change must still
// reach Bullet, for static colliders and for the colliders moving with a body.
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

class PhysicsSync : public test::PhysicsFixture {
protected:
    // Where a cast along +z from the origin first hits, or -1.
    float HitZ(Vec3 from = {0, 0, 0}) {
        RaycastHit hit;
        if (!Physics::Linecast(from, from + Vec3{0, 0, 40}, hit)) return -1;
        return hit.point.z;
    }
};

TEST_F(PhysicsSync, EveryChangeToAStaticColliderReachesTheNextSync) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider& wall, GameObject& parent)> change;
        float hitZ, rootHitZ;  // after the sync, for a wall under `parent` and a wall of its own
    };
    // The wall starts with its front face at z = 9.
    const Case cases[] = {
        {"moved", [](BoxCollider& w, GameObject&) { w.transform().localPosition.z = 15; }, 14, 14},
        {"parent moved", [](BoxCollider&, GameObject& p) { p.transform().localPosition.z = 5; }, 14, 9},
        {"parent turned away", [](BoxCollider&, GameObject& p) { p.transform().SetEulerAngles({0, 90, 0}); }, -1, 9},
        {"parent scaled", [](BoxCollider&, GameObject& p) { p.transform().localScale = {1, 1, 2}; }, 18, 9},
        {"put under a moved object, same local pose",
         [](BoxCollider& w, GameObject& p) {
             p.transform().localPosition.z = 5;
             if (!w.gameObject().Parent()) w.gameObject().SetParent(&p, false);
         },
         14, 14},
        {"own scale", [](BoxCollider& w, GameObject&) { w.transform().localScale = {1, 1, 3}; }, 7, 7},
        {"size field", [](BoxCollider& w, GameObject&) { w.size = {2, 2, 6}; }, 7, 7},
        {"center field", [](BoxCollider& w, GameObject&) { w.center = {0, 0, 4}; }, 13, 13},
        {"center moved off the line", [](BoxCollider& w, GameObject&) { w.center = {0, 5, 0}; }, -1, -1},
        {"made a trigger", [](BoxCollider& w, GameObject&) { w.isTrigger = true; }, -1, -1},
        {"layer cast past", [](BoxCollider& w, GameObject&) { w.gameObject().SetLayer(2); }, -1, -1},
        {"unchanged", [](BoxCollider&, GameObject&) {}, 9, 9},
    };
    for (bool root : {false, true})
        for (const Case& c : cases) {
            world.DestroyScene();
            GameObject* parent = Object("parent", {0, 0, 0});
            BoxCollider* wall = Object("wall", {0, 0, 10}, root ? nullptr : parent)->AddComponent<BoxCollider>();
            wall->size = {2, 2, 2};
            for (int i = 0; i < 3; ++i) Box("other", {30.f + i * 3, 0, 0});  // more statics that stay put
            Step(2);
            const std::string name = std::string(c.name) + (root ? " (root)" : " (child)");
            ASSERT_NEAR(HitZ(), 9, 1e-3f) << name;
            c.change(*wall, *parent);
            // Layer 2 is left out of this mask.
            auto cast = [&] {
                RaycastHit hit;
                return Physics::Linecast({0, 0, 0}, {0, 0, 40}, hit, ~(1 << 2)) ? hit.point.z : -1.f;
            };
            float expected = root ? c.rootHitZ : c.hitZ;
            Step();
            EXPECT_NEAR(cast(), expected, 1e-3f) << name << " after a step";
            // The change is kept: a second step with nothing new changes nothing.
            Step();
            EXPECT_NEAR(cast(), expected, 1e-3f) << name << " a step later";
        }
}

TEST_F(PhysicsSync, KinematicBodyMovedIsWhereACastLooksAtOnceAfterASync) {
    SphereCollider* ball = Visitor("ball", {0, 0, 10}, 1);
    Step(2);
    ASSERT_NEAR(HitZ(), 9, 1e-3f);
    for (float z : {20.f, 5.f, 30.f}) {
        ball->transform().SetPosition({0, 0, z});
        Physics::SyncTransforms();
        EXPECT_NEAR(HitZ(), z - 1, 1e-3f) << "moved to " << z;
        Step();  // and the step keeps it there
        EXPECT_NEAR(HitZ(), z - 1, 1e-3f) << "stepped at " << z;
    }
}

TEST_F(PhysicsSync, CollidersMovingWithABodyFollowItAndTheirOwnChanges) {
    // A kinematic car: a box on the body's object and a second box on a child (the cabin).
    GameObject* car = Object("car", {0, 0, 10});
    car->AddComponent<Rigidbody>()->isKinematic = true;
    auto* chassis = car->AddComponent<BoxCollider>();
    chassis->size = {2, 2, 2};
    GameObject* cabin = Object("cabin", {0, 0, 10}, car);
    cabin->transform().localPosition = {0, 3, 0};
    auto* roof = cabin->AddComponent<BoxCollider>();
    roof->size = {2, 2, 2};
    Step(2);
    ASSERT_NEAR(HitZ(), 9, 1e-3f);
    ASSERT_NEAR(HitZ({0, 3, 0}), 9, 1e-3f);

    // The body moves: both parts go with it, several steps in a row.
    for (int i = 1; i <= 3; ++i) {
        car->transform().localPosition.z = 10 + 2.f * i;
        Step();
        EXPECT_NEAR(HitZ(), 9 + 2.f * i, 1e-3f) << "step " << i;
        EXPECT_NEAR(HitZ({0, 3, 0}), 9 + 2.f * i, 1e-3f) << "step " << i;
    }
    // A part's own fields and place within the body change the body's shape.
    chassis->size = {2, 2, 6};  // front face 2 nearer
    cabin->transform().localPosition = {0, 3, 4};
    Step();
    EXPECT_NEAR(HitZ(), 13, 1e-3f);
    EXPECT_NEAR(HitZ({0, 3, 0}), 19, 1e-3f);
    // Scaling the body's object scales both parts.
    car->transform().localScale = {1, 1, 2};
    Step();
    EXPECT_NEAR(HitZ(), 10, 1e-3f);           // half depth 6 around z = 16
    EXPECT_NEAR(HitZ({0, 3, 0}), 22, 1e-3f);  // the cabin 8 ahead, half depth 2
}

// A kinematic body left alone rests (its box is not recomputed each step) until a new pose is
// pushed: what touches it must still collide with it, and wake when it moves.
TEST_F(PhysicsSync, RestingKinematicBodyStillCollidesAndWakesWhatRestsOnItWhenMoved) {
    struct Case {
        const char* name;
        Vec3 platformTo;
        bool crateAbove;  // after the move: lifted clear of the new top, or fallen below the old one
    };
    const Case cases[] = {
        {"raised into the crate", {0, 0.6f, 0}, true},
        {"moved out from under it", {20, 0, 0}, false},
    };
    for (const Case& c : cases) {
        world.DestroyScene();
        GameObject* platform = Object("platform", {0, 0, 0});
        platform->AddComponent<Rigidbody>()->isKinematic = true;
        platform->AddComponent<BoxCollider>()->size = {10, 1, 10};  // top at y = 0.5
        GameObject* crate = Object("crate", {0, 1.2f, 0});
        crate->AddComponent<Rigidbody>();
        crate->AddComponent<BoxCollider>();
        // Long enough for both to rest; the crate settles on the platform and stays there.
        Step(150);
        const Vec3 settled = crate->transform().position();
        ASSERT_NEAR(settled.y, 1.0f, 0.05f) << c.name;
        Step(100);
        EXPECT_NEAR(crate->transform().position().y, settled.y, 1e-3f) << c.name << ": the crate drifted";
        EXPECT_EQ(platform->transform().position(), Vec3{}) << c.name;

        platform->transform().SetPosition(c.platformTo);
        Physics::SyncTransforms();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.platformTo + Vec3{4, 5, 0}, {0, -1, 0}, hit, 10)) << c.name;
        EXPECT_NEAR(hit.point.y, c.platformTo.y + 0.5f, 1e-3f) << c.name << ": the cast missed the new pose";
        Step(50);
        float y = crate->transform().position().y;
        if (c.crateAbove)
            EXPECT_GT(y, c.platformTo.y + 0.9f) << c.name;
        else
            EXPECT_LT(y, 0.f) << c.name << ": the crate stayed asleep in the air";
    }

    // A ball thrown at a wall that has rested for a while stops at it.
    world.DestroyScene();
    GameObject* wall = Object("wall", {0, 0, 10});
    wall->AddComponent<Rigidbody>()->isKinematic = true;
    wall->AddComponent<BoxCollider>()->size = {4, 4, 2};  // front face at z = 9
    GameObject* ball = Object("ball", {0, 0, 0});
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Step(150);
    rb->SetVelocity({0, 0, 10});
    Step(100);
    EXPECT_LT(ball->transform().position().z, 8.6f);
    EXPECT_EQ(wall->transform().position(), (Vec3{0, 0, 10}));
}

}  // namespace
