// A transform's changes: every way of moving an object (or giving it a new parent or layer)
// bumps its version, and the same pose written again does not: whoever keeps a copy of a pose
// by its version would otherwise keep a stale one, or redo work for nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

// World is a member, so each test starts with an empty one. The cases inside one test share it and
// call DestroyAll between them.
class TransformChanges : public ::testing::Test {
protected:
    World world;
};

// Runs each change on a newly created object and compares its version before and after. The second
// half covers the opposite rule: writing values that are already there has to leave the version
// alone.
TEST_F(TransformChanges, EveryWritePathBumpsTheVersionAndTheSamePoseAgainDoesNot) {
    struct Case {
        const char* name;
        std::function<void(GameObject& o, GameObject& other)> change;
    };
    // Each change has to differ from the pose of a new object, because a write of the same value
    // is expected not to count. LookAt, for instance, goes from the origin to (5, 0, 5), a 45
    // degree turn about y.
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
        // Off the origin, so the two parenting cases differ. Keeping the world pose turns o's
        // local position into (0, 0, -7), while keeping the local pose carries o to z = 7 in the
        // world.
        other->transform().SetLocalPosition({0, 0, 7});
        // Only inequality is checked later, so a change that bumps the version more than once
        // passes too.
        const uint32_t before = o->transform().version();
        c.change(*o, *other);
        EXPECT_NE(o->transform().version(), before) << c.name;
    }
    // The pose it has, written again: nothing moved.
    Transform& t = world.CreateObject("still")->transform();
    // The first three writes move the object away from its starting pose. The version is taken
    // after them, so the repeated writes below are compared with values that are really stored.
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalRotation(Quat::Euler(0, 30, 0));
    t.SetLocalScale({2, 2, 2});
    const uint32_t still = t.version();
    t.SetLocalPosition({1, 2, 3});
    // Euler gets the same angles as before and so yields the same quaternion. A rotation that
    // differed even slightly could count as a change.
    t.SetLocalRotation(Quat::Euler(0, 30, 0));
    t.SetLocalScale({2, 2, 2});
    EXPECT_EQ(t.version(), still);
}

// The world pose worked out by walking the parents, the way a transform with nothing kept
// would: the kept one must match it bit for bit, whatever happened since it was kept.
Quat WalkedRotation(const Transform& t) {
    const GameObject* p = t.gameObject().Parent();
    // The recursion reaches the root first and normalizes once per level on the way back down.
    // Normalizing only at the end would be equal on paper but could differ in the last bits, and
    // the tests compare bits. A root returns its local rotation as it is.
    return p ? (WalkedRotation(p->transform()) * t.localRotation()).Normalized() : t.localRotation();
}
// Multiplies the scales axis by axis from the root down and leaves rotation out, which is why it
// is compared with lossyScale. A perch of scale 1 under other gets (0.5, 2, 1).
Vec3 WalkedScale(const Transform& t) {
    const GameObject* p = t.gameObject().Parent();
    return p ? Scale(WalkedScale(p->transform()), t.localScale()) : t.localScale();
}
// Carries a point upwards, from the object's own local position through each ancestor's space to
// the world. Perch in MakeTree starts at (0, 2, 0). Other's scale makes that (0, 4, 0), its turn
// about y leaves it unchanged, and adding (-4, 0, 9) gives (-4, 4, 9).
Vec3 WalkedPosition(const Transform& t) {
    Vec3 p = t.localPosition();
    for (const GameObject* o = t.gameObject().Parent(); o; o = o->Parent()) {
        const Transform& u = o->transform();
        // Scale, then rotate, then translate. Swapping the first two gives another point as soon
        // as an ancestor has unequal scales, and even regrouping the sums could change the last
        // bits.
        p = u.localPosition() + u.localRotation() * Scale(u.localScale(), p);
    }
    return p;
}
// Stricter than ==, since 0 and -0 count as different here. It compares every byte of T, so it
// suits only plain types without padding, such as the vectors and quaternions passed in.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// root > mid > leaf, mid > twin, and another tree: other > perch.
struct Tree {
    // Plain pointers to objects that belong to the world. A case may point a member at another
    // object, and the checks then follow the new one.
    GameObject *root, *mid, *leaf, *twin, *other, *perch;
    // Built anew on each call, so it reflects the members as they stand after a case has changed
    // them. Parents come before children in the tree as first made.
    std::vector<GameObject*> All() const { return {root, mid, leaf, twin, other, perch}; }
};

// Objects get their parents at creation and their local poses afterwards, so the numbers below are
// relative to the parent. Uneven angles and fractions make a kept pose worked out in a different
// order likely to show up in the bit comparison.
Tree MakeTree(World& world) {
    Tree t;
    t.root = world.CreateObject("root");
    t.mid = world.CreateObject("mid", t.root);
    t.leaf = world.CreateObject("leaf", t.mid);
    t.twin = world.CreateObject("twin", t.mid);
    t.other = world.CreateObject("other");
    t.perch = world.CreateObject("perch", t.other);
    t.root->transform().SetLocalPosition({3, 1, -2});
    t.root->transform().SetLocalRotation(Quat::Euler(0, 37, 0));
    t.root->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    t.mid->transform().SetLocalPosition({0.3f, 1.1f, 0});
    t.mid->transform().SetLocalRotation(Quat::Euler(12, 0, 5));
    t.leaf->transform().SetLocalPosition({0, -0.7f, 0.2f});
    t.leaf->transform().SetLocalRotation(Quat::Euler(0, 0, 33));
    t.twin->transform().SetLocalPosition({0.1f, 0.4f, 0});
    t.other->transform().SetLocalPosition({-4, 0, 9});
    t.other->transform().SetLocalRotation(Quat::Euler(0, -71, 0));
    // Unequal scales together with a rotation. With a uniform scale the order of scaling and
    // rotating would make no difference, so cases that move mid under perch would check less.
    t.other->transform().SetLocalScale({0.5f, 2, 1});
    t.perch->transform().SetLocalPosition({0, 2, 0});
    return t;
}

// Reading is what makes a transform work out and keep its world pose, so the results are thrown
// away. Without this pass nothing would be kept, and a change that failed to mark the objects
// below as stale would go unnoticed.
void ReadAll(const Tree& t) {
    for (GameObject* o : t.All()) (void)o->transform().position();
}

// Each case builds the tree, reads every pose so that it is kept, applies its steps, and then
// compares every object with the walk through its parents. The expected values come from the tree
// as it stands afterwards, so the cases need no numbers of their own.
TEST_F(TransformChanges, KeptWorldPosesFollowEveryChangeAboveThem) {
    struct Case {
        const char* name;
        std::function<void(Tree& t)> steps;  // after every pose was read once
    };
    const Case cases[] = {
        {"root moved", [](Tree& t) { t.root->transform().SetLocalPosition({9, 9, 9}); }},
        {"root turned", [](Tree& t) { t.root->transform().SetLocalRotation(Quat::Euler(0, 0, 80)); }},
        {"root scaled", [](Tree& t) { t.root->transform().SetLocalScale({2, 0.5f, 3}); }},
        {"parent moved in the world", [](Tree& t) { t.mid->transform().SetPosition({1, 2, 3}); }},
        {"parent turned in the world", [](Tree& t) { t.mid->transform().SetRotation(Quat::Euler(40, 10, 0)); }},
        {"grandparent moved twice, a parent read between",
         [](Tree& t) {
             // The first move makes everything below stale, and the read refreshes only the root.
             // The second move must work although mid and leaf are already stale and the root is
             // not.
             t.root->transform().SetLocalPosition({1, 0, 0});
             (void)t.root->transform().position();  // fresh again while the ones below stay stale
             t.root->transform().SetLocalPosition({2, 0, 0});
         }},
        {"parent changed, then grandparent",
         [](Tree& t) {
             // Mid is already stale from its own change when the root is scaled. Its next read has
             // to take in both changes, not just the first.
             t.mid->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
             (void)t.root->transform().rotation();
             t.root->transform().SetLocalScale({3, 3, 3});
         }},
        {"re-parented, world pose kept", [](Tree& t) { t.mid->SetParent(t.perch); }},
        {"re-parented, local pose kept", [](Tree& t) { t.mid->SetParent(t.perch, false); }},
        {"re-parented, then the new parent moved",
         [](Tree& t) {
             t.mid->SetParent(t.perch, false);
             // Keeps the poses worked out under the new parent. The later move of other then has
             // to travel down through perch to mid, leaf and twin.
             ReadAll(t);
             t.other->transform().SetLocalPosition({5, 5, 5});
         }},
        {"re-parented, then the old parent moved",
         [](Tree& t) {
             t.mid->SetParent(t.perch, false);
             ReadAll(t);
             // Mid has left this tree, so neither it nor its children may shift. The walk no
             // longer passes through root and expects the poses under perch.
             t.root->transform().SetLocalPosition({-5, 0, 0});
         }},
        {"detached, local pose kept", [](Tree& t) { t.mid->SetParent(nullptr, false); }},
        {"detached, then the old parent moved",
         [](Tree& t) {
             // The world pose is kept here, so the leaf stays where it was. When mid moves
             // afterwards, twin has to follow and leaf must not.
             t.leaf->SetParent(nullptr);
             ReadAll(t);
             t.mid->transform().SetLocalPosition({0, 4, 0});
         }},
        {"put under a stale parent",
         [](Tree& t) {
             // Other is moved and not read again, so perch still holds an outdated pose when leaf
             // arrives. Leaf must not build its own pose on that one.
             t.other->transform().SetLocalPosition({0, 1, 0});
             t.leaf->SetParent(t.perch, false);
         }},
        {"a new child, then its parent moved",
         [](Tree& t) {
             // The new object takes the place of perch in the tree so that the final loop checks
             // it. The first perch stays in the world but is no longer looked at.
             t.perch = t.mid->world().CreateObject("perch", t.mid);
             t.perch->transform().SetLocalPosition({1, 0, 0});
             ReadAll(t);
             t.mid->transform().SetLocalRotation(Quat::Euler(0, 0, -20));
         }},
        {"a sibling destroyed, then the parent moved",
         [](Tree& t) {
             World& w = t.mid->world();
             w.Destroy(t.twin);
             w.Frame(0.02f);  // the destruction happens at the end of the frame
             // The final loop goes through every member, and the destroyed twin may no longer be
             // touched. Pointing it at leaf just checks leaf twice.
             t.twin = t.leaf;
             t.mid->transform().SetLocalPosition({0, 0, 6});
         }},
    };
    for (const Case& c : cases) {
        world.DestroyAll();
        Tree t = MakeTree(world);
        ReadAll(t);
        c.steps(t);
        for (GameObject* o : t.All()) {
            const Transform& tr = o->transform();
            // All three parts are compared, although ReadAll asked only for the position. A
            // rotation or scale left behind by a change would show here even where the position
            // happens to be right.
            EXPECT_TRUE(SameBits(tr.position(), WalkedPosition(tr))) << c.name << ": " << o->name;
            EXPECT_TRUE(SameBits(tr.rotation(), WalkedRotation(tr))) << c.name << ": " << o->name;
            EXPECT_TRUE(SameBits(tr.lossyScale(), WalkedScale(tr))) << c.name << ": " << o->name;
        }
    }
}

}  // namespace
