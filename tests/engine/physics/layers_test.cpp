/*
 * Checks which pairs of layers ignore each other and what that does to triggers and collisions.
 * The tests set pairs through static functions, put objects on layers and then step the world, and
 * the contact logs show which overlaps were reported. The pairs outlive a single test, so the
 * fixture clears them at the end of each one.
 */
#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

class PhysicsLayers : public test::PhysicsFixture {};

TEST_F(PhysicsLayers, MatrixIsSymmetricAndRejectsBadLayers) {
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 10));
    // 31 is the highest valid layer, and a layer may also ignore itself.
    Physics::IgnoreLayerCollision(31, 31);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(31, 31));
    // Cleared with the layers swapped, which must undo the pair set as 8 and 9.
    Physics::IgnoreLayerCollision(9, 8, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));

    LogCapture log;
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_TRUE(log.Has("physics layer 32 is outside 0..31"));
    // A layer of 32 cut down to five bits would become 0, so this shows that the bad call did not
    // mark another pair.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 0));
}

TEST_F(PhysicsLayers, IgnoredPairsNeitherTriggerNorCollide) {
    Physics::IgnoreLayerCollision(8, 9);
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->gameObject().SetLayer(8);
    SphereCollider* ignored = Visitor("ignored", {0, 0, 0});
    ignored->gameObject().SetLayer(9);
    SphereCollider* seen = Visitor("seen", {0.5f, 0, 0});
    seen->gameObject().SetLayer(10);
    auto* zoneLog = Log(zone);

    // Far from the zone, so these bodies cannot add lines to its log.
    BoxCollider* ground = Box("ground", {20, -0.5f, 0}, {10, 1, 10});
    ground->gameObject().SetLayer(8);
    GameObject* ghost = Object("ghost", {20, 1, 0});
    ghost->SetLayer(9);
    ghost->AddComponent<Rigidbody>();
    ghost->AddComponent<BoxCollider>();
    GameObject* crate = Object("crate", {22, 1, 0});
    crate->AddComponent<Rigidbody>();
    crate->AddComponent<BoxCollider>();

    // 60 steps are 1.2 s. The ghost falls freely to about y = -6.2, while the crate lands and
    // rests at 0.5.
    Step(60);
    EXPECT_EQ(zoneLog->enter, 1);
    EXPECT_EQ(zoneLog->lines.front(), "enter seen");
    EXPECT_LT(ghost->transform().position().y, -2) << "fell through the ground";
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsLayers, ChangingTheMatrixOrALayerEndsAndRestartsOverlaps) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->gameObject().SetLayer(8);
    SphereCollider* visitor = Visitor("visitor", {0, 0, 0});
    visitor->gameObject().SetLayer(9);
    auto* zoneLog = Log(zone);
    Step();
    ASSERT_EQ(zoneLog->enter, 1);

    // The visitor does not move in this test. Every exit and enter below comes from a changed pair
    // or layer, noticed at the next step.
    Physics::IgnoreLayerCollision(8, 9);
    Step();
    EXPECT_EQ(zoneLog->exit, 1);
    Physics::IgnoreLayerCollision(8, 9, false);
    Step();
    EXPECT_EQ(zoneLog->enter, 2);

    Physics::IgnoreLayerCollision(8, 12);
    visitor->gameObject().SetLayer(12);
    Step();
    EXPECT_EQ(zoneLog->exit, 2);
    visitor->gameObject().SetLayer(9);
    Step();
    EXPECT_EQ(zoneLog->enter, 3);
    // The step that reports an enter also reports a stay after it, so the stay is the last line.
    EXPECT_EQ(zoneLog->lines.back(), "stay visitor");
}

}  // namespace
