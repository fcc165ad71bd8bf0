// A transform's changes: every way of moving an object (or giving it a new parent or layer)
// bumps its version, and a watched one is listed with its world once per take. Physics reads
// only the listed ones, so a write path that forgets the mark leaves a collider behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

class TransformChanges : public ::testing::Test {
protected:
    World world;
    std::vector<Transform*> taken;

    std::vector<Transform*> Take() {
        world.TakeChangedTransforms(taken);
        return taken;
    }
    bool Listed(const GameObject* o) {
        return std::count(taken.begin(), taken.end(), &o->transform()) == 1;
    }
};

TEST_F(TransformChanges, EveryWritePathBumpsTheVersionAndListsAWatchedObjectOnce) {
    struct Case {
        const char* name;
        std::function<void(GameObject& o, GameObject& other)> change;
    };
    const Case cases[] = {
        {"local position", [](GameObject& o, GameObject&) { o.transform().SetLocalPosition({1, 0, 0}); }},
        {"local rotation", [](GameObject& o, GameObject&) { o.transform().SetLocalRotation(Quat::Euler(0, 30, 0)); }},
        {"local scale", [](GameObject& o, GameObject&) { o.transform().SetLocalScale({2, 2, 2}); }},
        {"local euler angles", [](GameObject& o, GameObject&) { o.transform().SetLocalEulerAngles({0, 45, 0}); }},
        {"world position", [](GameObject& o, GameObject&) { o.transform().SetPosition({0, 3, 0}); }},
        {"world rotation", [](GameObject& o, GameObject&) { o.transform().SetRotation(Quat::Euler(10, 0, 0)); }},
        {"world euler angles", [](GameObject& o, GameObject&) { o.transform().SetEulerAngles({0, 0, 20}); }},
        {"translate", [](GameObject& o, GameObject&) { o.transform().Translate({0, 0, 1}); }},
        {"rotate locally", [](GameObject& o, GameObject&) { o.transform().Rotate({0, 90, 0}); }},
        {"rotate in the world", [](GameObject& o, GameObject&) { o.transform().Rotate({0, 90, 0}, true); }},
        {"look at", [](GameObject& o, GameObject&) { o.transform().LookAt({5, 0, 5}); }},
        {"new parent, world pose kept", [](GameObject& o, GameObject& other) { o.SetParent(&other); }},
        {"new parent, local pose kept", [](GameObject& o, GameObject& other) { o.SetParent(&other, false); }},
        {"new layer", [](GameObject& o, GameObject&) { o.SetLayer(3); }},
    };
    for (const Case& c : cases) {
        world.DestroyAll();
        GameObject* o = world.CreateObject("o");
        GameObject* other = world.CreateObject("other");
        other->transform().SetLocalPosition({0, 0, 7});
        o->transform().Watch(1);
        Take();
        ASSERT_TRUE(Take().empty()) << c.name;
        const uint32_t before = o->transform().version();
        c.change(*o, *other);
        c.change(*o, *other);  // twice: still listed once
        EXPECT_NE(o->transform().version(), before) << c.name;
        Take();
        EXPECT_TRUE(Listed(o)) << c.name;
        EXPECT_TRUE(Take().empty()) << c.name << ": listed again without a new change";
        o->transform().Watch(-1);
    }
}

TEST_F(TransformChanges, AWatchReachesEveryAncestorAndMovesWithTheObject) {
    // top / middle / leaf, with the leaf watched; and a second tree the middle may move to.
    GameObject* top = world.CreateObject("top");
    GameObject* middle = world.CreateObject("middle", top);
    GameObject* leaf = world.CreateObject("leaf", middle);
    GameObject* side = world.CreateObject("side", middle);  // watched by nobody
    GameObject* otherTop = world.CreateObject("other top");
    leaf->transform().Watch(1);
    Take();

    top->transform().SetLocalPosition({1, 0, 0});
    side->transform().SetLocalPosition({1, 0, 0});
    otherTop->transform().SetLocalPosition({1, 0, 0});
    Take();
    EXPECT_TRUE(Listed(top)) << "an ancestor of a watched object";
    EXPECT_FALSE(Listed(side)) << "beside the watched object";
    EXPECT_FALSE(Listed(otherTop)) << "another tree";

    // Moved together, only the topmost is listed; the one left out is listed again on its own.
    leaf->transform().SetLocalPosition({1, 0, 0});
    top->transform().SetLocalPosition({1, 1, 0});
    Take();
    EXPECT_TRUE(Listed(top));
    EXPECT_FALSE(Listed(leaf)) << "below a listed ancestor";
    leaf->transform().SetLocalPosition({2, 0, 0});
    Take();
    EXPECT_TRUE(Listed(leaf)) << "left out once, never listed again";

    // The middle moves to the other tree: the watch goes along.
    middle->SetParent(otherTop);
    Take();
    EXPECT_TRUE(Listed(middle));
    top->transform().SetLocalPosition({2, 0, 0});
    otherTop->transform().SetLocalPosition({2, 0, 0});
    Take();
    EXPECT_FALSE(Listed(top)) << "no longer above anything watched";
    EXPECT_TRUE(Listed(otherTop)) << "now above the watched leaf";
    EXPECT_EQ(otherTop->transform().watchers(), 1);
    EXPECT_EQ(top->transform().watchers(), 0);
    EXPECT_EQ(leaf->transform().ownWatchers(), 1);
    EXPECT_EQ(middle->transform().ownWatchers(), 0);

    // The watch ends: nothing is listed any more.
    leaf->transform().Watch(-1);
    otherTop->transform().SetLocalPosition({3, 0, 0});
    leaf->transform().SetLocalPosition({3, 0, 0});
    EXPECT_TRUE(Take().empty());
}

TEST_F(TransformChanges, AListedObjectDestroyedLeavesTheList) {
    GameObject* keep = world.CreateObject("keep");
    GameObject* gone = world.CreateObject("gone");
    GameObject* child = world.CreateObject("child", gone);
    keep->transform().Watch(1);
    child->transform().Watch(1);
    Take();
    keep->transform().SetLocalPosition({1, 0, 0});
    gone->transform().SetLocalPosition({1, 0, 0});
    child->transform().SetLocalPosition({1, 0, 0});
    child->transform().Watch(-1);  // as its watcher would on the way out
    world.Destroy(gone);
    world.Frame(0.02f);
    Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], &keep->transform());
}

}  // namespace
