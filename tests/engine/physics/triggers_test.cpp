/*
 * Checks the enter, stay and exit calls that overlapping colliders get when a trigger is involved.
 * Contact logs on the objects count the calls and keep them as lines in order, so a test moves,
 * disables or destroys something, steps, and compares the log. An overlap gives one enter, a stay
 * for each physics step it lasts, the first included, and one exit. Several tests also check that
 * the physics world's count of contact pairs is back at zero, so that no ended overlap is
 * remembered.
 */
#include <algorithm>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

class PhysicsTriggers : public test::PhysicsFixture {};

TEST_F(PhysicsTriggers, EnterOnceStayEveryStepExitOnceOnBothObjects) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    SphereCollider* visitor = Visitor("visitor", {-5, 0, 0});
    auto* zoneLog = Log(zone);
    auto* visitorLog = Log(visitor);
    Step();
    // The visitor at x = -5 is well outside the zone, which ends at x = -1.
    EXPECT_EQ(zoneLog->enter + zoneLog->stay + zoneLog->exit, 0);

    visitor->transform().SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_EQ(zoneLog->enter, 1);
    // Enter and the first stay come in the same step.
    EXPECT_EQ(zoneLog->stay, 1);
    Step(3);
    world.Frame(0.01f);  // no physics step, no stay
    EXPECT_EQ(zoneLog->enter, 1);
    // One stay from the entering step and three from Step(3); the short frame adds none.
    EXPECT_EQ(zoneLog->stay, 4);
    EXPECT_EQ(zoneLog->exit, 0);

    visitor->transform().SetPosition({5, 0, 0});
    world.Frame(0.01f);  // completes a step
    // Steps after the exit must neither repeat it nor add a stay.
    Step(2);
    EXPECT_EQ(zoneLog->exit, 1);
    EXPECT_EQ(zoneLog->stay, 4);
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter visitor", "stay visitor", "stay visitor",
                                                        "stay visitor", "stay visitor", "exit visitor"}));
    EXPECT_EQ(visitorLog->lines.front(), "enter zone");
    EXPECT_EQ(visitorLog->enter, 1);
    EXPECT_EQ(visitorLog->stay, 4);
    EXPECT_EQ(visitorLog->exit, 1);
    EXPECT_EQ(physics.ContactPairs(), 0u);
}

TEST_F(PhysicsTriggers, StaticAndDynamicCollidersBothCount) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {4, 1, 4}, true);
    auto* zoneLog = Log(zone);
    // A plain static collider moved in by its transform (no Rigidbody on either side).
    BoxCollider* sign = Box("sign", {10, 0, 0});
    Step();
    // The zone reaches x = 2, so the sign is now inside.
    sign->transform().SetPosition({1, 0, 0});
    Step();
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter sign", "stay sign"}));

    // A falling ball passes through: triggers never push.
    auto* ball = Object("ball", {-1, 3, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    Step(60);
    EXPECT_LT(ball->transform().position().y, -3);
    // The log mixes the lines of both visitors, so each is counted by its text.
    auto count = [&](const char* line) { return std::count(zoneLog->lines.begin(), zoneLog->lines.end(), line); };
    EXPECT_EQ(count("enter ball"), 1);
    EXPECT_EQ(count("exit ball"), 1);
    // How many steps the ball spends inside depends on its speed, so just a lower bound is
    // checked.
    EXPECT_GE(count("stay ball"), 1);
    // One stay from the step that brought the sign in, plus the 60 of the ball's fall.
    EXPECT_EQ(count("stay sign"), 61) << "the sign stays in the zone";
}

TEST_F(PhysicsTriggers, ABodyAsleepInAZoneStaysInIt) {
    // The ground's top is at y = 0, exactly where the zone begins, so the two touch all along.
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    BoxCollider* zone = Box("zone", {0, 1, 0}, {4, 2, 4}, true);
    auto* zoneLog = Log(zone);
    GameObject* car = Object("car", {0, 0.6f, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    car->AddComponent<BoxCollider>();
    Step(200);
    // Without this the test could pass with a body that is still awake and prove nothing about
    // sleep.
    ASSERT_TRUE(rb->IsSleeping());
    int stays = zoneLog->stay;
    Step(10);
    // A sleeping body does not move, yet its overlap must still give one stay per step.
    EXPECT_EQ(zoneLog->stay, stays + 10);
    EXPECT_EQ(zoneLog->enter, 1);
    EXPECT_EQ(zoneLog->exit, 0);
    EXPECT_EQ(zoneLog->lines.front(), "enter car") << "the ground it sits on is never reported";
}

TEST_F(PhysicsTriggers, TriggerOnAChildOfABodyTellsTheBodysObjectToo) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* car = Object("car", {-10, 0, 0});
    car->AddComponent<Rigidbody>()->isKinematic = true;
    car->AddComponent<BoxCollider>();
    GameObject* sensor = Object("sensor", {-10, 0, 3}, car);
    // Both this box and the zone are triggers: two triggers report each other as well.
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    sensorBox->SetTrigger(true);
    EXPECT_EQ(sensorBox->attachedRigidbody(), car->GetComponent<Rigidbody>());
    // The car's own box never reaches the zone, so whatever this log hears comes through the
    // sensor.
    auto* carLog = car->AddComponent<test::ContactLog>();
    auto* sensorLog = sensor->AddComponent<test::ContactLog>();
    auto* zoneLog = Log(zone);
    Step();
    car->transform().SetPosition({0, 0, -3});  // the sensor sits in the zone, the car does not
    Step();
    EXPECT_EQ(sensorLog->lines, (std::vector<std::string>{"enter zone", "stay zone"}));
    EXPECT_EQ(carLog->lines, (std::vector<std::string>{"enter zone", "stay zone"}));
    // The zone is told of the collider's own object, not of the body's, and just once.
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter sensor", "stay sensor"}));
}

// Every way of leaving the world ends current overlaps at once with one exit to the other side.
TEST_F(PhysicsTriggers, LeavingEndsTheOverlapWithAnExit) {
    // The other components of an object that stays active hear the exit too.
    struct Case {
        const char* name;
        // An empty `back` marks a visitor that does not return and selects the shorter path below.
        std::function<void(Collider* zone, Collider* visitor)> leave, back;
        // Disabling a collider leaves its object's log active to hear the exit; deactivating the
        // object silences the log with it.
        bool visitorHearsExit;
    } cases[] = {
        {"visitor collider disabled", [](Collider*, Collider* v) { v->SetEnabled(false); },
         [](Collider*, Collider* v) { v->SetEnabled(true); }, true},
        {"visitor object deactivated", [](Collider*, Collider* v) { v->gameObject().SetActive(false); },
         [](Collider*, Collider* v) { v->gameObject().SetActive(true); }, false},
        {"zone collider disabled", [](Collider* z, Collider*) { z->SetEnabled(false); },
         [](Collider* z, Collider*) { z->SetEnabled(true); }, true},
        {"visitor destroyed", [](Collider*, Collider* v) { Destroy(&v->gameObject()); }, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own for each case, so no contact or log count carries over from the one
        // before.
        World w;
        PhysicsWorld p;
        w.AddSystem(&p);
        GameObject* zoneObject = w.CreateObject("zone");
        auto* zone = zoneObject->AddComponent<BoxCollider>();
        zone->SetSize({2, 2, 2});
        zone->SetTrigger(true);
        auto* zoneLog = zoneObject->AddComponent<test::ContactLog>();
        GameObject* visitorObject = w.CreateObject("visitor");
        visitorObject->AddComponent<Rigidbody>()->isKinematic = true;
        auto* visitor = visitorObject->AddComponent<SphereCollider>();
        auto* visitorLog = visitorObject->AddComponent<test::ContactLog>();
        // Zone and visitor are both left at the origin, so the first step finds them overlapping.
        w.Frame(0.02f);
        ASSERT_EQ(zoneLog->enter, 1);

        c.leave(zone, visitor);
        // Destroying is put off to the end of the frame, so the exit is expected at once just for
        // the other ways.
        if (c.back) {
            EXPECT_EQ(zoneLog->exit, 1) << "at once";
        }
        w.Frame(0.02f);  // a destroyed object goes at the end of this frame
        // Still one: the step after leaving must not report the same exit again.
        EXPECT_EQ(zoneLog->exit, 1);
        if (!c.back) {
            EXPECT_EQ(zoneLog->lines.back(), "exit visitor");
            EXPECT_EQ(p.ContactPairs(), 0u);
            // One more frame with the visitor gone, to show that stepping no longer needs it.
            w.Frame(0.02f);
            continue;
        }
        EXPECT_EQ(visitorLog->exit, c.visitorHearsExit ? 1 : 0);
        // The sum of both logs, so a stray stay on either side would show.
        int stays = zoneLog->stay + visitorLog->stay;
        w.Frame(0.02f);
        EXPECT_EQ(zoneLog->stay + visitorLog->stay, stays) << "no stay while out";
        EXPECT_EQ(p.ContactPairs(), 0u);

        c.back(zone, visitor);
        w.Frame(0.02f);
        // Nothing has moved, but coming back starts a new overlap with a new enter on both sides,
        // even for a visitor that did not hear the exit.
        EXPECT_EQ(zoneLog->enter, 2);
        EXPECT_EQ(visitorLog->enter, 2);
        EXPECT_EQ(zoneLog->exit, 1);
    }
}

TEST_F(PhysicsTriggers, ExitIsDeliveredBeforeTheDestroyedVisitorIsFreed) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = Log(zone);
    SphereCollider* visitor = Visitor("visitor", {0, 0, 0});
    // A copy of the name, since the visitor is gone by the time it is compared.
    std::string seen;
    zoneLog->onExit = [&](Collider& other) {
        seen = other.gameObject().name;  // still readable
        // By the time of this call the collider has already let go of its body, while its object
        // is still there.
        EXPECT_EQ(other.attachedRigidbody(), nullptr);
    };
    Step();
    Destroy(&visitor->gameObject());
    // The destroyed object goes at the end of this frame, and the exit has to arrive before that.
    Step();
    EXPECT_EQ(seen, "visitor");
    EXPECT_EQ(zoneLog->exit, 1);
}

// Game code reacting to a contact may switch off or destroy anything, the whole scene included.
TEST_F(PhysicsTriggers, CallbacksMayTearThingsDownMidDelivery) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, true);
    SphereCollider* a = Visitor("a", {0, 0, 0});
    SphereCollider* b = Visitor("b", {1, 0, 0});
    SphereCollider* c = Visitor("c", {-1, 0, 0});
    auto* zoneLog = Log(zone);
    auto* bLog = Log(b);
    // The first enter switches the zone off and deactivates another visitor.
    zoneLog->onEnter = [&](Collider& other) {
        // The expected log needs "a" to be delivered first, while the pairs of b and c are still
        // waiting.
        if (&other == a) {
            c->gameObject().SetActive(false);
            // The zone switches itself off inside its own callback, which ends the overlap with
            // "a" straight away.
            zone->SetEnabled(false);
        }
    };
    Step();
    // Only what was heard of is ended: the zone heard "a" come in, nobody heard of b or c.
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter a", "exit a"}));
    EXPECT_EQ(bLog->lines.size(), 0u);
    EXPECT_EQ(physics.ContactPairs(), 0u);

    zone->SetEnabled(true);
    c->gameObject().SetActive(true);
    // Otherwise the returning "a" would make the zone switch itself off again before any stay.
    zoneLog->onEnter = nullptr;
    // Destroys the objects whose callback is running. After this step the zone, visitor and log
    // pointers must not be used, so the checks ask the worlds instead.
    zoneLog->onStay = [&](Collider&) { world.DestroyScene(); };
    Step();
    EXPECT_EQ(world.ObjectCount(), 0u);
    // Further steps over the emptied scene must find no pair left from the destroyed colliders.
    Step(2);
    EXPECT_EQ(physics.ContactPairs(), 0u);
}

}  // namespace
