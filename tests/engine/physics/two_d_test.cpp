/*
 * Checks when two 2D boxes report that they overlap, and what silences them. Box2D puts one
 * collider on a new object, Log gives access to its stay2D count and lines, and Step or
 * world.Frame moves time on before they are read. The counts build up through a test, so an
 * expectation depends on the steps before it.
 */
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

class Physics2D : public test::PhysicsFixture {
protected:
    BoxCollider2D* Box2D(const std::string& name, Vec3 position, Vec2 size, Vec2 offset = {}) {
        auto* c = Object(name, position)->AddComponent<BoxCollider2D>();
        c->size = size;
        c->offset = offset;
        return c;
    }
};

TEST_F(Physics2D, OverlappingBoxesStayEveryPhysicsStep) {
    // A slider's arrow moving over two zones, in canvas units.
    BoxCollider2D* arrow = Box2D("arrow", {-300, 0, 0}, {20, 40});
    BoxCollider2D* good = Box2D("good", {0, 0, 0}, {100, 20});
    BoxCollider2D* great = Box2D("great", {0, 0, 0}, {20, 20}, {100, 0});  // offset: 90..110
    auto* arrowLog = Log(arrow);
    auto* goodLog = Log(good);
    auto* greatLog = Log(great);
    Step();
    EXPECT_EQ(arrowLog->stay2D, 0);

    arrow->transform().SetPosition({40, 0, 0});  // 30..50: over "good" only
    Step(3);
    world.Frame(0.01f);  // no step, no contact
    EXPECT_EQ(arrowLog->stay2D, 3);
    EXPECT_EQ(goodLog->stay2D, 3);
    EXPECT_EQ(greatLog->stay2D, 0);
    EXPECT_EQ(goodLog->lines.back(), "stay2D arrow");

    arrow->transform().SetPosition({95, 0, 0});  // 85..105: over "great" only
    // The two 0.01 s frames bring one step between them: the first left the counts at 3, this one
    // adds a single message.
    world.Frame(0.01f);
    EXPECT_EQ(greatLog->lines, (std::vector<std::string>{"stay2D arrow"}));
    EXPECT_EQ(arrowLog->lines.back(), "stay2D great");
    EXPECT_EQ(goodLog->stay2D, 3);

    // Scaled with the canvas: the zone doubles to 180..220.
    great->transform().SetLocalScale({2, 2, 1});
    Step();
    EXPECT_EQ(greatLog->stay2D, 1);
    // The offset scales too: 100 * 2 = 200, give or take 20. The arrow at 85..105 lost contact; at
    // 215 it spans 205..225.
    arrow->transform().SetPosition({215, 0, 0});
    Step();
    EXPECT_EQ(greatLog->stay2D, 2);
}

TEST_F(Physics2D, DisabledInactiveOrIgnoredBoxesDoNotTouch) {
    BoxCollider2D* arrow = Box2D("arrow", {0, 0, 0}, {20, 20});
    BoxCollider2D* zone = Box2D("zone", {5, 5, 0}, {20, 20});
    auto* zoneLog = Log(zone);
    Step();
    ASSERT_EQ(zoneLog->stay2D, 1);

    // Each cause is undone before the next is tried, so the count staying at 1 covers three
    // separate steps.
    arrow->SetEnabled(false);
    Step();
    arrow->SetEnabled(true);
    arrow->gameObject().SetActive(false);
    Step();
    arrow->gameObject().SetActive(true);
    arrow->gameObject().SetLayer(5);
    zone->gameObject().SetLayer(6);
    Physics::IgnoreLayerCollision(5, 6);
    Step();
    EXPECT_EQ(zoneLog->stay2D, 1);
    Physics::IgnoreLayerCollision(5, 6, false);
    Step();
    EXPECT_EQ(zoneLog->stay2D, 2);
    // Edges that only touch do not overlap.
    arrow->transform().SetPosition({-15, 0, 0});
    // The arrow now ends at -15 + 10 = -5, just where the zone begins.
    Step();
    EXPECT_EQ(zoneLog->stay2D, 2);
}

}  // namespace
