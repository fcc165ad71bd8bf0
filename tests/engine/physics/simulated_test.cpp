// A body taken out of the simulation (simulated off) and brought back: nothing touches it or
// hits it meanwhile, and back on it is found wherever its transform took it.
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

class PhysicsSimulated : public test::PhysicsFixture {};

TEST_F(PhysicsSimulated, AParkedBodyLeavesItsZonesAndCastsAndIsFoundWhereItIsWhenBack) {
    BoxCollider* home = Box("home", {0, 0, 0}, {2, 2, 2}, true);
    BoxCollider* away = Box("away", {10, 0, 0}, {2, 2, 2}, true);
    auto* homeLog = Log(home);
    auto* awayLog = Log(away);
    // A walker with a road volume on a child, as the cars carry theirs.
    SphereCollider* walker = Visitor("walker", {0.5f, 0, 0});
    GameObject* volume = Object("volume", {0.5f, 0, 2.5f}, &walker->gameObject());
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    BoxCollider* post = Box("post", {0.5f, 0, 3});
    auto* postLog = Log(post);
    auto* rb = walker->gameObject().GetComponent<Rigidbody>();
    Step(2);
    ASSERT_EQ(homeLog->enter, 1);
    ASSERT_EQ(postLog->enter, 1) << "the post is inside the volume";
    ASSERT_TRUE(Physics::Raycast({0.5f, 5, 0}, {0, -1, 0}, 10));

    rb->simulated = false;
    Step();
    EXPECT_EQ(homeLog->exit, 1);
    EXPECT_EQ(postLog->exit, 1);
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0}, {0, -1, 0}, 10)) << "casts pass a parked body by";

    // Walked into the other zone while parked: nobody hears of it.
    walker->transform().SetPosition({10.5f, 0, 0});
    Step(5);
    EXPECT_EQ(awayLog->enter, 0);
    EXPECT_EQ(homeLog->stay, 2);

    rb->simulated = true;
    Step();
    EXPECT_EQ(awayLog->enter, 1);
    EXPECT_EQ(homeLog->enter, 1);
    EXPECT_TRUE(Physics::Raycast({10.5f, 5, 0}, {0, -1, 0}, 10));
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0}, {0, -1, 0}, 10));

    // Parked and back where it stood: its overlaps there are found again, its volume's too.
    walker->transform().SetPosition({0.5f, 0, 0});
    Step();
    ASSERT_EQ(homeLog->enter, 2);
    ASSERT_EQ(postLog->enter, 2);
    rb->simulated = false;
    Step(3);
    rb->simulated = true;
    Step();
    EXPECT_EQ(homeLog->exit, 2);
    EXPECT_EQ(homeLog->enter, 3);
    EXPECT_EQ(postLog->enter, 3);
}

TEST_F(PhysicsSimulated, AParkedDynamicBodyHoldsStillAndFallsAgainWhenBack) {
    GameObject* ball = Object("ball", {0, 10, 0});
    auto* rb = ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Step(10);
    const float y = ball->transform().position().y;
    ASSERT_LT(y, 10);
    rb->simulated = false;
    Step();
    const float held = ball->transform().position().y;
    rb->AddForce({0, 1000, 0});  // let go while parked, not saved up
    Step(20);
    EXPECT_EQ(ball->transform().position().y, held);
    rb->simulated = true;
    Step(10);
    EXPECT_LT(ball->transform().position().y, held);
    EXPECT_LT(rb->velocity().y, 0);
}

TEST_F(PhysicsSimulated, ColliderAddedToAParkedBodyWaitsForIt) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = Log(zone);
    GameObject* car = Object("car", {0.5f, 0, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->simulated = false;
    Step();
    car->AddComponent<BoxCollider>()->SetTrigger(true);
    Step(2);
    EXPECT_EQ(zoneLog->enter, 0);
    rb->simulated = true;
    Step();
    EXPECT_EQ(zoneLog->enter, 1);
}

}  // namespace
