// The sync before each step skips whatever did not change: every kind of change must still
// reach Bullet, for static colliders and for the colliders moving with a body.
#include "tests/engine/physics/physics_fixture.h"

#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"

using namespace engine;

namespace {

class PhysicsSync : public test::PhysicsFixture {
protected:
    // Where a cast along +z from the origin first hits, or -1.
    // A field written the way scene data and play scripts write it, by name.
    static void SetFromData(Component& c, const char* field, const nlohmann::json& value) {
        Reflection::SetField(*Reflection::Of(c)->FindField(field), &c, value);
    }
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
        {"moved", [](BoxCollider& w, GameObject&) { w.transform().SetLocalPosition({0, 0, 15}); }, 14, 14},
        {"parent moved", [](BoxCollider&, GameObject& p) { p.transform().SetLocalPosition({0, 0, 5}); }, 14, 9},
        {"parent turned away", [](BoxCollider&, GameObject& p) { p.transform().SetEulerAngles({0, 90, 0}); }, -1, 9},
        {"parent scaled", [](BoxCollider&, GameObject& p) { p.transform().SetLocalScale({1, 1, 2}); }, 18, 9},
        {"put under a moved object, same local pose",
         [](BoxCollider& w, GameObject& p) {
             p.transform().SetLocalPosition({0, 0, 5});
             if (!w.gameObject().Parent()) w.gameObject().SetParent(&p, false);
         },
         14, 14},
        {"own scale", [](BoxCollider& w, GameObject&) { w.transform().SetLocalScale({1, 1, 3}); }, 7, 7},
        {"size field", [](BoxCollider& w, GameObject&) { w.SetSize({2, 2, 6}); }, 7, 7},
        {"center field", [](BoxCollider& w, GameObject&) { w.SetCenter({0, 0, 4}); }, 13, 13},
        {"center moved off the line", [](BoxCollider& w, GameObject&) { w.SetCenter({0, 5, 0}); }, -1, -1},
        {"made a trigger", [](BoxCollider& w, GameObject&) { w.SetTrigger(true); }, -1, -1},
        {"size from data", [](BoxCollider& w, GameObject&) { SetFromData(w, "size", {2, 2, 6}); }, 7, 7},
        {"made a trigger from data", [](BoxCollider& w, GameObject&) { SetFromData(w, "isTrigger", true); }, -1, -1},
        {"layer cast past", [](BoxCollider& w, GameObject&) { w.gameObject().SetLayer(2); }, -1, -1},
        {"unchanged", [](BoxCollider&, GameObject&) {}, 9, 9},
    };
    for (bool root : {false, true})
        for (const Case& c : cases) {
            world.DestroyScene();
            GameObject* parent = Object("parent", {0, 0, 0});
            BoxCollider* wall = Object("wall", {0, 0, 10}, root ? nullptr : parent)->AddComponent<BoxCollider>();
            wall->SetSize({2, 2, 2});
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

TEST_F(PhysicsSync, WallsDeepInTheSceneFollowEveryAncestor) {
    // city / block / wall: two walls on one block (casts along +z at x = 0 and x = 5 first hit
    // their front faces at z = 9), beside an object "other" at z = 5 the block may be put under.
    struct Scene {
        GameObject *city, *block, *other;
        BoxCollider *left, *right;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        float left, right;                        // after the next step
        std::function<void(Scene&)> then = {};    // a step later
        float thenLeft = 0, thenRight = 0;
    };
    auto backToZero = [](Scene& s) { s.city->transform().SetLocalPosition({0, 0, 0}); };
    const Case cases[] = {
        {"unchanged", [](Scene&) {}, 9, 9},
        {"top moved", [](Scene& s) { s.city->transform().SetLocalPosition({0, 0, 5}); }, 14, 14, backToZero, 9, 9},
        {"top moved and back before the step",
         [](Scene& s) {
             s.city->transform().SetLocalPosition({0, 0, 5});
             s.city->transform().SetLocalPosition({0, 0, 0});
         },
         9, 9},
        {"top turned away", [](Scene& s) { s.city->transform().SetEulerAngles({0, 90, 0}); }, -1, -1},
        {"block scaled", [](Scene& s) { s.block->transform().SetLocalScale({1, 1, 2}); }, 18, 18},
        {"one wall moved, the other stays", [](Scene& s) { s.left->transform().SetLocalPosition({0, 0, 15}); }, 14, 9},
        {"block put under the other object, same local pose",
         [](Scene& s) { s.block->SetParent(s.other, false); }, 14, 14},
        {"block taken out from under the top, which then moves",
         [](Scene& s) { s.block->SetParent(nullptr); },
         9, 9, [](Scene& s) { s.city->transform().SetLocalPosition({0, 0, 5}); }, 9, 9},
        // The old block's memory is gone by the next step: nothing may still look at it.
        {"one wall taken to the other object, then its old block destroyed",
         [](Scene& s) { s.left->gameObject().SetParent(s.other, false); }, 14, 9,
         [](Scene& s) { s.block->world().Destroy(s.block); }, 14, -1},
    };
    for (const Case& c : cases) {
        world.DestroyScene();
        Scene s;
        s.city = Object("city", {0, 0, 0});
        s.block = Object("block", {0, 0, 0}, s.city);
        s.other = Object("other", {0, 0, 5});
        s.left = Object("left", {0, 0, 10}, s.block)->AddComponent<BoxCollider>();
        s.right = Object("right", {5, 0, 10}, s.block)->AddComponent<BoxCollider>();
        s.left->SetSize({2, 2, 2});
        s.right->SetSize({2, 2, 2});
        Step(2);
        ASSERT_NEAR(HitZ(), 9, 1e-3f) << c.name;
        c.change(s);
        Step();
        EXPECT_NEAR(HitZ(), c.left, 1e-3f) << c.name << " (left)";
        EXPECT_NEAR(HitZ({5, 0, 0}), c.right, 1e-3f) << c.name << " (right)";
        if (c.then) c.then(s);
        Step();
        EXPECT_NEAR(HitZ(), c.then ? c.thenLeft : c.left, 1e-3f) << c.name << " (left) a step later";
        EXPECT_NEAR(HitZ({5, 0, 0}), c.then ? c.thenRight : c.right, 1e-3f) << c.name << " (right) a step later";
    }
}

TEST_F(PhysicsSync, ChainsOfAnyDepthFollowAMoveAtAnyLevel) {
    // root / l1 / ... / wall (front face at z = 9), and a kinematic ball on the wall's parent at
    // x = 5 (cast along +z there first hits it at z = 9): a move of any level, by any write,
    // reaches both. Chains as deep as a city's and far deeper.
    struct Case {
        const char* name;
        int level;  // 0 the root, -1 the wall's parent, -2 the one above it
        std::function<void(GameObject&)> change;
        float hitZ;  // both the wall and the ball, after the next step
    };
    const Case cases[] = {
        {"root moved", 0, [](GameObject& o) { o.transform().SetLocalPosition({0, 0, 5}); }, 14},
        {"middle moved in the world", -2, [](GameObject& o) { o.transform().SetPosition({0, 0, 3}); }, 12},
        {"middle translated", -2, [](GameObject& o) { o.transform().Translate({0, 0, 2}); }, 11},
        {"last level turned away", -1, [](GameObject& o) { o.transform().SetEulerAngles({0, 90, 0}); }, -1},
        {"root scaled", 0, [](GameObject& o) { o.transform().SetLocalScale({1, 1, 2}); }, 18},
        {"last level put under a moved object",
         -1,
         [](GameObject& o) {
             GameObject* frame = o.world().CreateObject("frame");
             frame->transform().SetLocalPosition({0, 0, 4});
             o.SetParent(frame, false);
         },
         13},
    };
    for (int levels : {3, 5, 12})
        for (const Case& c : cases) {
            world.DestroyScene();
            std::vector<GameObject*> chain{Object("level", {0, 0, 0})};
            for (int i = 1; i < levels; ++i) chain.push_back(Object("level", {0, 0, 0}, chain.back()));
            GameObject* last = chain.back();
            Object("wall", {0, 0, 10}, last)->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
            GameObject* ball = Object("ball", {5, 0, 10}, last);
            ball->AddComponent<Rigidbody>()->isKinematic = true;
            ball->AddComponent<SphereCollider>()->SetRadius(1);
            const std::string name = std::string(c.name) + ", " + std::to_string(levels + 1) + " levels";
            Step(2);
            ASSERT_NEAR(HitZ(), 9, 1e-3f) << name;
            ASSERT_NEAR(HitZ({5, 0, 0}), 9, 1e-3f) << name;
            c.change(*chain[c.level >= 0 ? c.level : levels + c.level]);
            Step();
            EXPECT_NEAR(HitZ(), c.hitZ, 1e-3f) << name << " (wall)";
            EXPECT_NEAR(HitZ({5, 0, 0}), c.hitZ, 1e-3f) << name << " (ball)";
            Step();
            EXPECT_NEAR(HitZ(), c.hitZ, 1e-3f) << name << " (wall) a step later";
            EXPECT_NEAR(HitZ({5, 0, 0}), c.hitZ, 1e-3f) << name << " (ball) a step later";
        }
}

TEST_F(PhysicsSync, ABlockDestroyedAndANewOneBuiltIsWhereTheNewOneIs) {
    // Objects come and go in the same memory: a new block must never pass for the old one.
    GameObject* city = Object("city", {0, 0, 0});
    for (int round = 0; round < 6; ++round) {
        GameObject* block = Object("block", {0, 0, float(round)}, city);
        Object("wall", {0, 0, 10.f + round}, block)->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        Step();
        EXPECT_NEAR(HitZ(), 9 + round, 1e-3f) << "round " << round;
        block->transform().SetLocalPosition(block->transform().localPosition() + Vec3{0, 0, 1});
        Step();
        EXPECT_NEAR(HitZ(), 10 + round, 1e-3f) << "round " << round << " after the block moved";
        world.Destroy(block);
        Step();
        EXPECT_FLOAT_EQ(HitZ(), -1) << "round " << round << " after the block went";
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
    chassis->SetSize({2, 2, 2});
    GameObject* cabin = Object("cabin", {0, 0, 10}, car);
    cabin->transform().SetLocalPosition({0, 3, 0});
    auto* roof = cabin->AddComponent<BoxCollider>();
    roof->SetSize({2, 2, 2});
    Step(2);
    ASSERT_NEAR(HitZ(), 9, 1e-3f);
    ASSERT_NEAR(HitZ({0, 3, 0}), 9, 1e-3f);

    // The body moves: both parts go with it, several steps in a row.
    for (int i = 1; i <= 3; ++i) {
        car->transform().SetLocalPosition({0, 0, 10 + 2.f * i});
        Step();
        EXPECT_NEAR(HitZ(), 9 + 2.f * i, 1e-3f) << "step " << i;
        EXPECT_NEAR(HitZ({0, 3, 0}), 9 + 2.f * i, 1e-3f) << "step " << i;
    }
    // A part's own fields and place within the body change the body's shape.
    chassis->SetSize({2, 2, 6});  // front face 2 nearer
    cabin->transform().SetLocalPosition({0, 3, 4});
    Step();
    EXPECT_NEAR(HitZ(), 13, 1e-3f);
    EXPECT_NEAR(HitZ({0, 3, 0}), 19, 1e-3f);
    // Scaling the body's object scales both parts.
    car->transform().SetLocalScale({1, 1, 2});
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
        platform->AddComponent<BoxCollider>()->SetSize({10, 1, 10});  // top at y = 0.5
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
    wall->AddComponent<BoxCollider>()->SetSize({4, 4, 2});  // front face at z = 9
    GameObject* ball = Object("ball", {0, 0, 0});
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Step(150);
    rb->SetVelocity({0, 0, 10});
    Step(100);
    EXPECT_LT(ball->transform().position().z, 8.6f);
    EXPECT_EQ(wall->transform().position(), (Vec3{0, 0, 10}));
}

}  // namespace

TEST_F(PhysicsSync, AZoneCarriedByAMovingBodyFollowsWhatElseChangesAsItMoves) {
    // A car (a kinematic body with no solid parts) carries a trigger on its own object, as a
    // door handle; it drives along x and a post stands at x = 5. After some steady steps it is
    // put somewhere and something else may change in the same frame.
    struct Case {
        const char* name;
        float x;  // where the car is put
        std::function<void(GameObject& car, BoxCollider& handle)> change;
        int enters;  // the post's, after the step
    };
    const Case cases[] = {
        {"onto the post", 5, [](GameObject&, BoxCollider&) {}, 1},
        {"beside the post", 3.5f, [](GameObject&, BoxCollider&) {}, 0},
        {"beside the post, scaled to reach it", 3.5f,
         [](GameObject& car, BoxCollider&) { car.transform().SetLocalScale({4, 1, 1}); }, 1},
        {"beside the post, its size made to reach it", 3.5f, [](GameObject&, BoxCollider& h) { h.SetSize({4, 1, 1}); }, 1},
        {"onto the post, made solid", 5, [](GameObject&, BoxCollider& h) { h.SetTrigger(false); }, 0},
        {"onto the post, on a layer that passes it by", 5, [](GameObject& car, BoxCollider&) { car.SetLayer(3); }, 0},
        {"onto the post and back before the step", 5,
         [](GameObject& car, BoxCollider&) { car.transform().SetLocalPosition({0, 0, 0}); }, 0},
    };
    Physics::IgnoreLayerCollision(3, 0, true);
    for (const Case& c : cases) {
        world.DestroyScene();
        test::ContactLog* post = Log(Box("post", {5, 0, 0}));
        GameObject* car = Object("car", {-4, 0, 0});
        car->AddComponent<Rigidbody>()->isKinematic = true;
        auto* handle = car->AddComponent<BoxCollider>();
        handle->SetTrigger(true);
        for (int i = 0; i < 4; ++i) {
            car->transform().SetLocalPosition({-3.f + i, 0, 0});
            Step();
        }
        ASSERT_EQ(post->enter, 0) << c.name;
        car->transform().SetLocalPosition({c.x, 0, 0});
        c.change(*car, *handle);
        Step();
        EXPECT_EQ(post->enter, c.enters) << c.name;
        Step();  // standing still
        EXPECT_EQ(post->enter, c.enters) << c.name << " a step later";
        EXPECT_EQ(post->stay, 2 * c.enters) << c.name << " a step later";
    }
}
