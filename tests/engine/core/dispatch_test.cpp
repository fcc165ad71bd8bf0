// The frame passes: who gets called, in what order, and what happens when a component is
// switched off, destroyed or added while a pass is running.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"

using engine::Component;
using engine::GameObject;
using engine::World;

namespace {

// Writes "name.Pass" for each pass call and runs an optional action from inside it.
struct Actor : Component {
    std::vector<std::string>* log = nullptr;
    std::function<void(Actor&, const char*)> act;
    void Note(const char* pass) {
        if (log) log->push_back(gameObject().name + "." + pass);
        if (act) act(*this, pass);
    }
    void FixedUpdate() override { Note("Fixed"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("Late"); }
};

struct Tally : Component {
    int* destroyed = nullptr;
    void OnDestroy() override { ++*destroyed; }
};

// Uses Update only; the other passes keep their defaults.
struct UpdateOnly : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

struct Quiet : Component {};  // every pass left at its default

constexpr float kStep = 0.02f;  // one fixed step a frame

std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& pass) {
    std::vector<std::string> out;
    for (const std::string& l : log)
        if (l.size() > pass.size() && l.compare(l.size() - pass.size(), pass.size(), pass) == 0) out.push_back(l);
    return out;
}

struct Fixture {
    World world;
    std::vector<std::string> log;
    Fixture() { engine::Time::timeScale = 1; }
    Actor* Add(const std::string& name, GameObject* parent = nullptr) {
        auto* a = world.CreateObject(name, parent)->AddComponent<Actor>();
        a->log = &log;
        return a;
    }
};

}  // namespace

TEST(Dispatch, PassesRunInCreationOrderAndPassOrder) {
    Fixture f;
    Actor* a = f.Add("a");
    f.world.CreateObject("quiet")->AddComponent<Quiet>();
    f.Add("b");
    f.Add("c");
    f.world.Frame(kStep);  // Start happens here, the passes run from the same frame on
    f.log.clear();
    f.world.Frame(kStep);
    std::vector<std::string> expected = {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update",
                                         "c.Update", "a.Late",  "b.Late",  "c.Late"};
    EXPECT_EQ(f.log, expected);
    // A component added later runs after the older ones, also after the lists were swept.
    f.Add("d");
    engine::Destroy(&a->gameObject());
    f.world.Frame(kStep);
    f.Add("e");
    f.world.Frame(kStep);
    f.log.clear();
    f.world.Frame(kStep);
    EXPECT_EQ(Only(f.log, "Update"), (std::vector<std::string>{"b.Update", "c.Update", "d.Update", "e.Update"}));
}

TEST(Dispatch, ChangesDuringAPassTakeEffectAtOnce) {
    // b acts on c during b's Update; what does c get in this frame's Update and LateUpdate?
    struct Case {
        const char* name;
        std::function<void(Actor& c)> act;
        std::vector<std::string> updates, lates;
    };
    const Case cases[] = {
        {"disable", [](Actor& c) { c.SetEnabled(false); }, {"a.Update", "b.Update"}, {"a.Late", "b.Late"}},
        {"deactivate object", [](Actor& c) { c.gameObject().SetActive(false); }, {"a.Update", "b.Update"},
         {"a.Late", "b.Late"}},
        {"destroy component", [](Actor& c) { engine::Destroy(&c); }, {"a.Update", "b.Update"}, {"a.Late", "b.Late"}},
        {"destroy object", [](Actor& c) { engine::Destroy(&c.gameObject()); }, {"a.Update", "b.Update"},
         {"a.Late", "b.Late"}},
        {"disable and enable again", [](Actor& c) {
             c.SetEnabled(false);
             c.SetEnabled(true);
         },
         {"a.Update", "b.Update", "c.Update"}, {"a.Late", "b.Late", "c.Late"}},
    };
    for (const Case& k : cases) {
        Fixture f;
        f.Add("a");
        Actor* b = f.Add("b");
        Actor* c = f.Add("c");
        f.world.Frame(kStep);
        b->act = [&](Actor&, const char* pass) {
            if (std::string(pass) == "Update") k.act(*c);
        };
        f.log.clear();
        f.world.Frame(kStep);
        EXPECT_EQ(Only(f.log, "Update"), k.updates) << k.name;
        EXPECT_EQ(Only(f.log, "Late"), k.lates) << k.name;
        b->act = nullptr;
        f.world.Frame(kStep);  // the lists are swept; nothing stale is called
    }
}

TEST(Dispatch, ComponentAddedDuringAPassWaitsForStartAndTheNextFrame) {
    Fixture f;
    Actor* a = f.Add("a");
    f.world.Frame(kStep);
    // Enough new components to make the pass's list grow (and move) under the running pass.
    bool added = false;
    a->act = [&](Actor&, const char* pass) {
        if (std::string(pass) != "Update" || added) return;
        added = true;
        for (int i = 0; i < 2000; ++i) f.Add("n" + std::to_string(i));
    };
    f.log.clear();
    f.world.Frame(kStep);
    EXPECT_EQ(Only(f.log, "Update"), (std::vector<std::string>{"a.Update"}));
    EXPECT_EQ(Only(f.log, "Late"), (std::vector<std::string>{"a.Late"}));
    f.log.clear();
    f.world.Frame(kStep);
    EXPECT_EQ(Only(f.log, "Update").size(), 2001u);
    EXPECT_EQ(Only(f.log, "Update").back(), "n1999.Update");
}

TEST(Dispatch, UnusedPassesAreDroppedButUsedOnesKeepRunning) {
    Fixture f;
    auto* u = f.world.CreateObject("u")->AddComponent<UpdateOnly>();
    for (int i = 0; i < 100; ++i) f.world.CreateObject("q")->AddComponent<Quiet>();
    Actor* a = f.Add("a");
    for (int i = 0; i < 5; ++i) f.world.Frame(kStep);
    EXPECT_EQ(u->updates, 5);
    // Switching off and on again does not bring back or lose anything.
    u->SetEnabled(false);
    f.world.Frame(kStep);
    u->SetEnabled(true);
    f.world.Frame(kStep);
    EXPECT_EQ(u->updates, 6);
    EXPECT_EQ(Only(f.log, "Fixed").size(), 7u);
    (void)a;
}

TEST(Dispatch, ChildAndParentDestroyedInOneFrameAreTakenDownOnce) {
    for (bool childFirst : {true, false}) {
        Fixture f;
        Actor* parent = f.Add("parent");
        Actor* child = f.Add("child", &parent->gameObject());
        Actor* grandchild = f.Add("grandchild", &child->gameObject());
        f.world.Frame(kStep);
        int destroyed = 0;
        for (Actor* x : {parent, child, grandchild}) x->gameObject().AddComponent<Tally>()->destroyed = &destroyed;
        if (childFirst) {
            engine::Destroy(&child->gameObject());
            engine::Destroy(&parent->gameObject());
        } else {
            engine::Destroy(&parent->gameObject());
            engine::Destroy(&child->gameObject());
        }
        f.world.Frame(kStep);
        EXPECT_EQ(destroyed, 3) << (childFirst ? "child first" : "parent first");
        EXPECT_EQ(f.world.ObjectCount(), 0u);
    }
}

TEST(Dispatch, SceneUnloadedFromInsideAPassIsSafe) {
    Fixture f;
    Actor* loader = f.Add("loader");  // kept across loads, unloads the scene from its Update
    engine::DontDestroyOnLoad(&loader->gameObject());
    for (int i = 0; i < 10; ++i) f.Add("o" + std::to_string(i));
    f.world.Frame(kStep);
    bool unload = true;
    loader->act = [&](Actor&, const char* pass) {
        if (std::string(pass) != "Update" || !unload) return;
        unload = false;
        f.world.DestroyScene();  // frees the others before their turn in this very pass
    };
    f.log.clear();
    f.world.Frame(kStep);
    EXPECT_EQ(Only(f.log, "Update"), (std::vector<std::string>{"loader.Update"}));
    EXPECT_EQ(Only(f.log, "Late"), (std::vector<std::string>{"loader.Late"}));
    EXPECT_EQ(f.world.ObjectCount(), 1u);
    f.Add("fresh");
    f.world.Frame(kStep);
    f.log.clear();
    f.world.Frame(kStep);
    EXPECT_EQ(Only(f.log, "Update"), (std::vector<std::string>{"loader.Update", "fresh.Update"}));
}

TEST(Dispatch, ARestingComponentSkipsItsPassesForTheFramesAskedAndComesBackWhenWoken) {
    // Each case: what happens to a component that rests in Update on frame 1; which of frames
    // 1..8 then call its Update and LateUpdate.
    struct Case {
        const char* what;
        std::function<void(Actor&)> rest;
        std::function<void(Actor&, int frame)> during;  // after the passes of that frame
        std::vector<int> updates, lates;
    };
    const std::vector<Case> cases = {
        {"update rests 3 frames", [](Actor& a) { a.RestUpdates(3); }, nullptr, {1, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        // Asked in Update, it leaves this frame's late pass too.
        {"late pass rests 2 frames", [](Actor& a) { a.RestLateUpdates(2); }, nullptr, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 5, 6, 7, 8}},
        {"rest of 0 frames changes nothing", [](Actor& a) { a.RestUpdates(0); }, nullptr, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"until woken, woken after frame 4", [](Actor& a) { a.RestUpdates(Component::kUntilWoken); },
         [](Actor& a, int frame) { if (frame == 4) a.WakeUpdates(); }, {1, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"until woken, switched off and on after frame 3", [](Actor& a) { a.RestUpdates(Component::kUntilWoken); },
         [](Actor& a, int frame) {
             if (frame == 2) a.SetEnabled(false);
             if (frame == 3) a.SetEnabled(true);
         },
         {1, 4, 5, 6, 7, 8}, {1, 2, 4, 5, 6, 7, 8}},
        {"never woken", [](Actor& a) { a.RestUpdates(Component::kUntilWoken); }, nullptr, {1}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        Actor* before = f.Add("before");
        Actor* a = f.Add("a");
        Actor* after = f.Add("after");
        f.world.Frame(kStep);  // frame 0: started
        std::vector<int> updates, lates;
        int frame = 0;
        bool rested = false;
        a->act = [&](Actor& self, const char* pass) {
            if (std::string(pass) == "Update") updates.push_back(frame);
            if (std::string(pass) == "Late") lates.push_back(frame);
            if (!rested && std::string(pass) == "Update") {
                rested = true;
                c.rest(self);
            }
        };
        for (frame = 1; frame <= 8; ++frame) {
            f.world.Frame(kStep);
            if (c.during) c.during(*a, frame);
        }
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(lates, c.lates);
        // The others in the same pass never miss a call.
        EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "before.Update"), 9);
        EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "after.Update"), 9);
        (void)before;
        (void)after;
    }
}

TEST(Dispatch, AComponentDestroyedWhileRestingIsTakenDownAndTheOthersKeepRunning) {
    Fixture f;
    int destroyed = 0;
    auto* t = f.world.CreateObject("t")->AddComponent<Tally>();
    t->destroyed = &destroyed;
    Actor* a = f.Add("a", &t->gameObject());
    Actor* b = f.Add("b");
    f.world.Frame(kStep);
    a->RestUpdates(Component::kUntilWoken);
    f.world.Frame(kStep);
    engine::Destroy(&t->gameObject());
    f.world.Frame(kStep);
    f.world.Frame(kStep);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "a.Update"), 1);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "b.Update"), 4);
    (void)b;
}
