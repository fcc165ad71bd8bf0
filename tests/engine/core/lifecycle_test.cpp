#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/support/probe.h"

using engine::GameObject;
using engine::World;
using test::Journal;
using test::Probe;


TEST(Lifecycle, AwakeEnableStartOrderAndActivationChanges) {
    Journal j;  // outlives the world, which journals its last OnDisable/OnDestroy
    World world;
    Probe::defaultJournal = &j;
    GameObject* root = world.CreateObject("root");
    GameObject* child = world.CreateObject("child", root);
    child->SetActive(false);
    root->AddComponent<Probe>();
    child->AddComponent<Probe>();  // inactive: nothing yet
    world.Frame(1 / 60.f);
    child->SetActive(true);
    world.Frame(1 / 60.f);
    root->SetActive(false);  // ancestor off: the child is disabled too
    root->SetActive(true);
    engine::Destroy(root);
    EXPECT_EQ(j.lines.size(), 10u);
    world.Frame(1 / 60.f);
    std::vector<std::string> expected = {
        "root.Awake", "root.OnEnable", "root.Start",
        "child.Awake", "child.OnEnable", "child.Start",
        "root.OnDisable", "child.OnDisable", "root.OnEnable", "child.OnEnable",
        "root.OnDisable", "child.OnDisable", "root.OnDestroy", "child.OnDestroy"};
    // The destroy happens at the end of the frame: OnDisable then OnDestroy for the whole tree.
    EXPECT_EQ(j.lines, expected);
    Probe::defaultJournal = nullptr;
}

TEST(Lifecycle, DisabledComponentSkipsUpdatesAndStartWaitsForEnable) {
    Journal j;  // outlives the world, which journals its last OnDisable/OnDestroy
    World world;
    GameObject* o = world.CreateObject("o");
    auto* p = o->AddComponent<Probe>();
    p->journal = &j;
    p->SetEnabled(false);
    world.Frame(1 / 60.f);
    EXPECT_EQ(p->updates, 0);
    p->SetEnabled(true);
    world.Frame(1 / 60.f);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->lateUpdates, 1);
    // Awake came with the component, OnEnable only once it was switched on.
    std::vector<std::string> expected = {"o.Awake", "o.OnEnable", "o.OnDisable", "o.OnEnable", "o.Start"};
    // The first OnEnable fired inside AddComponent, before the test switched the journal on.
    expected.erase(expected.begin(), expected.begin() + 2);
    EXPECT_EQ(j.lines, expected);
}

TEST(Lifecycle, FixedUpdateFollowsScaledTimeWithBoundedCatchUp) {
    struct Case {
        float timeScale, frame;
        int frames, expectedSteps;
    };
    const Case cases[] = {
        {1, 1 / 60.f, 60, 50},   // one second of play: 50 steps of 0.02 s
        {0.5f, 1 / 60.f, 60, 25},
        {0, 1 / 60.f, 60, 0},
        {1, 1.0f, 1, 5},  // a one-second hitch catches up only maximumDeltaTime (0.1 s)
    };
    for (const Case& c : cases) {
        World world;
        engine::Time::timeScale = c.timeScale;
        auto* p = world.CreateObject("o")->AddComponent<Probe>();
        for (int i = 0; i < c.frames; ++i) world.Frame(c.frame);
        EXPECT_NEAR(p->fixedUpdates, c.expectedSteps, 1) << "scale " << c.timeScale << " frame " << c.frame;
    }
    engine::Time::timeScale = 1;
}

TEST(Lifecycle, DestructionIsDeferredAndHandlesEmpty) {
    World world;
    GameObject* o = world.CreateObject("o");
    GameObject* c = world.CreateObject("c", o);
    auto* p = c->AddComponent<Probe>();
    engine::Handle<GameObject> ho(o), hc(c);
    engine::Handle<Probe> hp(p);
    engine::Destroy(o);
    EXPECT_TRUE(ho);  // still there until the end of the frame
    EXPECT_EQ(o->GetComponentInChildren<Probe>(true), nullptr);  // but no longer found
    world.Frame(1 / 60.f);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hp);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Lifecycle, ComponentDestroyLeavesObject) {
    World world;
    GameObject* o = world.CreateObject("o");
    auto* p = o->AddComponent<Probe>();
    engine::Handle<Probe> hp(p);
    engine::Destroy(p);
    world.Frame(1 / 60.f);
    EXPECT_FALSE(hp);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST(Transform, ReparentKeepsOrResetsWorldPose) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetEulerAngles({0, 90, 0});
    b->transform().SetLocalPosition({1, 2, 3});
    b->SetParent(a, true);

    {
        engine::Vec3 w = b->transform().position();
        EXPECT_NEAR(w.x, 1, 1e-4);
        EXPECT_NEAR(w.y, 2, 1e-4);
        EXPECT_NEAR(w.z, 3, 1e-4);
    }
    b->SetParent(nullptr, true);
    b->SetParent(a, false);  // local pose kept: now offset from a, rotated with it
    engine::Vec3 w = b->transform().position();
    EXPECT_NEAR(w.x, 13, 1e-4);  // local (1,2,3) turned 90 degrees about y: (3, 2, -1)
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_NEAR(w.z, -1, 1e-4);
    EXPECT_EQ(b->Path(), "a/b");
    EXPECT_EQ(a->FindChild("b"), b);
    EXPECT_EQ(world.Find("a/b"), b);
    EXPECT_EQ(world.Find("b"), b);
}

TEST(Transform, EulerRoundTrip) {
    const engine::Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 270, 5}};
    for (auto e : cases) {
        engine::Vec3 back = engine::Quat::Euler(e).EulerAngles();
        EXPECT_LT(engine::Angle(engine::Quat::Euler(back), engine::Quat::Euler(e)), 0.05f)
            << e.x << "," << e.y << "," << e.z;
    }
}
