// A transform's changes: every way of moving an object (or giving it a new parent or layer)
// bumps its version, and the same pose written again does not: whoever keeps a copy of a pose
// by its version would otherwise keep a stale one, or redo work for nothing.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"

using namespace engine;

namespace {

class TransformChanges : public ::testing::Test {
protected:
    World world;
};

TEST_F(TransformChanges, EveryWritePathBumpsTheVersionAndTheSamePoseAgainDoesNot) {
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
        const uint32_t before = o->transform().version();
        c.change(*o, *other);
        EXPECT_NE(o->transform().version(), before) << c.name;
    }
    // The pose it has, written again: nothing moved.
    Transform& t = world.CreateObject("still")->transform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalRotation(Quat::Euler(0, 30, 0));
    t.SetLocalScale({2, 2, 2});
    const uint32_t still = t.version();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalRotation(Quat::Euler(0, 30, 0));
    t.SetLocalScale({2, 2, 2});
    EXPECT_EQ(t.version(), still);
}

}  // namespace
