/*
 * Casts rays and line segments at small scenes of boxes and a sphere, and checks which collider is
 * reported, at what point, normal and distance, and what a layer mask or the trigger flag leaves
 * out. Scenes come from the fixture's helpers. Where a transform changes after its collider was
 * made, a step or a sync has to run before casts see it. Two tests cast with no step first,
 * relying on a new collider being visible at once.
 */
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

class PhysicsQueries : public test::PhysicsFixture {};

TEST_F(PhysicsQueries, LinecastHitsTheNearestSolidColliderOnTheMask) {
    BoxCollider* wall = Box("wall", {0, 0, 10}, {2, 2, 2});  // front face at z = 9
    wall->gameObject().SetLayer(4);
    Box("farWall", {0, 0, 20}, {2, 2, 2});
    Box("zone", {0, 0, 5}, {4, 4, 1}, true);  // a trigger in the way is never hit
    BoxCollider* big = Box("big", {6, 0, 10}, {2, 2, 2});
    big->transform().SetLocalScale({3, 3, 3});  // faces 3 m from its center
    // The scale was set after the collider was made, so it takes this step for casts to see it.
    Step();

    struct Case {
        const char* name;
        Vec3 from, to;
        // Bit n lets layer n be hit: 1 << 4 leaves just the wall, ~(1 << 4) goes through it to
        // farWall at z = 19.
        int mask;
        const char* hit;  // nullptr: a miss
        Vec3 point, normal;
    } cases[] = {
        {"straight at the wall", {0, 0, 0}, {0, 0, 30}, Physics::AllLayers, "wall", {0, 0, 9}, {0, 0, -1}},
        {"stops short", {0, 0, 0}, {0, 0, 8.9f}, Physics::AllLayers, nullptr, {}, {}},
        {"passes beside", {-3, 0, 0}, {-3, 0, 30}, Physics::AllLayers, nullptr, {}, {}},
        {"from the far side", {0, 0, 30}, {0, 0, 0}, Physics::AllLayers, "farWall", {0, 0, 21}, {0, 0, 1}},
        {"mask without the wall's layer", {0, 0, 0}, {0, 0, 30}, ~(1 << 4), "farWall", {0, 0, 19}, {0, 0, -1}},
        {"mask with only that layer", {0, 0, 0}, {0, 0, 30}, 1 << 4, "wall", {0, 0, 9}, {0, 0, -1}},
        {"empty mask", {0, 0, 0}, {0, 0, 30}, 0, nullptr, {}, {}},
        {"down onto a scaled box", {6, 10, 10}, {6, -10, 10}, Physics::AllLayers, "big", {6, 3, 10}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool got = Physics::Linecast(c.from, c.to, hit, c.mask);
        // An assertion rather than an expectation, because the checks further down dereference
        // hit.collider.
        ASSERT_EQ(got, c.hit != nullptr);
        EXPECT_EQ(Physics::Linecast(c.from, c.to, c.mask), got);
        if (!got) {
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        EXPECT_EQ(hit.collider->gameObject().name, c.hit);
        EXPECT_NEAR(Distance(hit.point, c.point), 0, 1e-3f);
        EXPECT_NEAR(Distance(hit.normal, c.normal), 0, 1e-3f);
        // Measured from the start of the segment: 30 - 21 = 9 from the far side, 10 - 3 = 7 down
        // onto the scaled box.
        EXPECT_NEAR(hit.distance, Distance(c.from, c.point), 1e-3f);
    }
}

TEST_F(PhysicsQueries, RaycastDistanceAndDirection) {
    Box("wall", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 5}, hit));  // length of the direction does not matter
    EXPECT_NEAR(hit.distance, 9, 1e-3f);
    // The two limits bracket the front face at 9, so the maximum distance is in world units too.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.1f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 8.9f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    // A zero direction cannot be normalized; it has to count as a miss, as does the segment of no
    // length below.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(PhysicsQueries, CastsSeeNewCollidersAtOnceAndMovedOnesAfterTheStep) {
    BoxCollider* wall = Box("wall", {0, 0, 10}, {2, 2, 2});
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}));  // before any step

    wall->transform().SetPosition({0, 0, 15});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, hit));
    EXPECT_NEAR(hit.point.z, 9, 1e-3f) << "still where the last step saw it";
    // Pushes the moved transform without simulating: the front face goes from 9 to 15 - 1 = 14.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, hit));
    EXPECT_NEAR(hit.point.z, 14, 1e-3f);

    // Unlike a move, switching a collider or its object off or on shows in the next cast with no
    // sync between.
    wall->SetEnabled(false);
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 20}));
    wall->SetEnabled(true);
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}));
    wall->gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 20}));
}

TEST_F(PhysicsQueries, HitsNameTheColliderOfABodyWithSeveral) {
    GameObject* car = Object("car", {0, 0, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    // Kinematic, so that gravity does not shift the car during the step and the heights below stay
    // exact.
    rb->isKinematic = true;
    auto* body = car->AddComponent<BoxCollider>();
    body->SetSize({2, 1, 4});
    GameObject* roof = Object("roof", {0, 1, 0}, car);
    auto* roofBox = roof->AddComponent<BoxCollider>();
    auto* bumper = car->AddComponent<SphereCollider>();
    bumper->SetCenter({0, 0, 3});
    bumper->SetRadius(0.5f);
    Step();

    RaycastHit hit;
    // The roof covers the body here: its top is at 1 + 0.5 = 1.5, the body's at 0.5.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, roofBox);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    // The body is the one on the parent, while the transform is that of the child holding the
    // collider.
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_EQ(hit.transform(), &roof->transform());
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider, bumper);
    EXPECT_NEAR(hit.point.z, 3.5f, 1e-3f);
    // At y = 0 the ray passes under the roof, which starts at y = 0.5, and meets the body's side
    // at x = 1.
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, body);
    EXPECT_NEAR(hit.point.x, 1, 1e-3f);

    // Without a body they are three static colliders, still where they were.
    rb->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, roofBox);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

}  // namespace
