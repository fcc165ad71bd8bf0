/*
 * Checks that physics components work whatever the order in which they are added, changed,
 * switched off or destroyed, and that scene files can configure them. Most tests change something,
 * step the world and then look at positions and raycasts, since a ray shows the shape that physics
 * really uses. Two tests build their own worlds, to add physics late or to choose which world is
 * destroyed first.
 */
#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"
#include "engine/core/scene_file.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

class PhysicsLifecycle : public test::PhysicsFixture {};

TEST_F(PhysicsLifecycle, ColliderAndBodyMayArriveInEitherOrder) {
    GameObject* first = Object("colliderFirst", {0, 10, 0});
    auto* box = first->AddComponent<BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    Step();  // static for one step
    auto* rb1 = first->AddComponent<Rigidbody>();
    // The link is there as soon as the body is added, without a step in between.
    EXPECT_EQ(box->attachedRigidbody(), rb1);
    GameObject* second = Object("bodyFirst", {5, 10, 0});
    second->AddComponent<Rigidbody>();
    second->AddComponent<SphereCollider>();
    // Half a second of falling takes both bodies from 10 to about 8.7. The collider that was
    // static at first has to fall just like the one that was added after its body.
    Step(25);
    EXPECT_LT(first->transform().position().y, 9);
    EXPECT_NEAR(first->transform().position().y, second->transform().position().y, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, first->transform().position().y + 0.5f, 1e-3f);

    // Without its body the collider stays behind as a static one.
    rb1->SetEnabled(false);
    float y = first->transform().position().y;
    Step(5);
    // Exact equality is meant: a static collider does not move at all, not even by a rounding
    // error.
    EXPECT_EQ(first->transform().position().y, y);
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
    rb1->SetEnabled(true);
    Step();
    EXPECT_LT(first->transform().position().y, y);
}

TEST_F(PhysicsLifecycle, SizeSetAfterAddComponentAndScaleChangesAreUsed) {
    BoxCollider* box = Box("box", {0, 0, 0});
    box->SetSize({4, 4, 4});  // after OnEnable already ran
    RaycastHit hit;
    // No step since SetSize, so the query itself has to see the new size. Half of 4 puts the top
    // at 2.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-3f);
    // The scale applies to the size and to the centre offset alike, and both changes have to be in
    // use after one step.
    box->transform().SetLocalScale({1, 0.5f, 1});
    box->SetCenter({0, 1, 0});
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);  // center 0.5 up, half height 1

    auto* capsule = Object("capsule", {10, 0, 0})->AddComponent<CapsuleCollider>();
    capsule->SetDirection(CapsuleCollider::Direction::X);
    // The height includes the round ends, so the capsule reaches 3 from its centre, to x = 13. If
    // it covered only the straight part, the radius would come on top and the ray would hit at 14.
    capsule->SetHeight(6);
    capsule->SetRadius(1);
    Step();
    ASSERT_TRUE(Physics::Raycast({20, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 13, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
}

TEST_F(PhysicsLifecycle, PhysicsAddedAfterTheObjectsStillFindsThem) {
    // A world of its own, because the fixture's already has physics. The first frame shows that
    // the body stays put until a physics world is added.
    World w;
    GameObject* ball = w.CreateObject("ball");
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>();
    w.Frame(0.02f);
    EXPECT_EQ(ball->transform().position().y, 0);
    PhysicsWorld p;
    w.AddSystem(&p);
    w.Frame(0.02f);
    EXPECT_LT(ball->transform().position().y, 0);
}

TEST_F(PhysicsLifecycle, EitherWorldMayGoFirst) {
    // Zone and visitor both sit at the origin, so they overlap and physics holds a live pair when
    // one of the worlds goes away.
    auto build = [](World& w) {
        GameObject* zone = w.CreateObject("zone");
        auto* c = zone->AddComponent<BoxCollider>();
        c->SetTrigger(true);
        zone->AddComponent<test::ContactLog>();
        GameObject* v = w.CreateObject("visitor");
        v->AddComponent<Rigidbody>();
        v->AddComponent<CapsuleCollider>();
        w.Frame(0.02f);
    };
    {
        // Held by pointers so that the test, not the order of declaration, decides which one is
        // destroyed first.
        auto w = std::make_unique<World>();
        auto p = std::make_unique<PhysicsWorld>();
        w->AddSystem(p.get());
        build(*w);
        // Physics goes while its colliders and bodies still exist. It has to leave the world's
        // systems, or the next frame would call into a destroyed object.
        p.reset();
        w->Frame(0.02f);  // the objects carry on without physics
        EXPECT_EQ(w->GetSystem<PhysicsWorld>(), nullptr);
    }
    {
        auto p = std::make_unique<PhysicsWorld>();
        auto w = std::make_unique<World>();
        w->AddSystem(p.get());
        build(*w);
        // The other way round: the objects go while physics lives on, which must drop its link to
        // the world and the pair of the two colliders.
        w.reset();
        EXPECT_EQ(p->world(), nullptr);
        EXPECT_EQ(p->ContactPairs(), 0u);
    }
}

TEST_F(PhysicsLifecycle, SceneFilesConfigureEveryComponent) {
    const char* text = R"({"objects": [
        {"name": "Pedestrian", "layer": 9, "components": [
            {"type": "Rigidbody", "mass": 70, "drag": 0.5, "angularDrag": 1, "useGravity": false,
             "isKinematic": true, "freezeRotation": true},
            {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.3, "height": 1.8, "direction": "Z",
             "isTrigger": true}]},
        {"name": "Bag", "components": [{"type": "SphereCollider", "radius": 0.4, "center": [1, 2, 3]},
                                       {"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0]}]},
        {"name": "Arrow", "components": [{"type": "BoxCollider2D", "size": [20, 40], "offset": [5, 0]}]}]})";
    BuiltScene scene = BuildSceneFromText(world, text, "physics_scene");
    // The built objects belong to the scene until the world adopts them, and Find can only see
    // them afterwards.
    world.Adopt(std::move(scene.objects), scene.roots);

    auto* rb = world.Find("Pedestrian")->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 70);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_EQ(rb->angularDrag, 1);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_TRUE(rb->freezeRotation);
    auto* capsule = world.Find("Pedestrian")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->center(), (Vec3{0, 1, 0}));
    EXPECT_EQ(capsule->radius(), 0.3f);
    EXPECT_EQ(capsule->height(), 1.8f);
    EXPECT_EQ(capsule->direction(), CapsuleCollider::Direction::Z);
    EXPECT_TRUE(capsule->isTrigger());
    auto* sphere = world.Find("Bag")->GetComponent<SphereCollider>();
    EXPECT_EQ(sphere->radius(), 0.4f);
    EXPECT_EQ(sphere->center(), (Vec3{1, 2, 3}));
    auto* box = world.Find("Bag")->GetComponent<BoxCollider>();
    EXPECT_EQ(box->size(), (Vec3{1, 2, 3}));
    auto* box2D = world.Find("Arrow")->GetComponent<BoxCollider2D>();
    EXPECT_EQ(box2D->size, (Vec2{20, 40}));
    EXPECT_EQ(box2D->offset, (Vec2{5, 0}));
    Step();
    // Its box covers y from 0 to 2 around the y axis, so the line runs through it. The bag's
    // sphere, centred on (1, 2, 3) with radius 0.4, is well off the line.
    EXPECT_TRUE(Physics::Linecast({0, 10, 0}, {0, -10, 0}));  // the bag's box
}

}  // namespace
