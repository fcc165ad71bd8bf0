/*
 * Gives physics tests a world with physics attached, helpers that create bodies and colliders in
 * it, and a component that records contacts. SetUp fixes the time settings and connects the two
 * worlds, and a test then places objects, attaches logs and calls Step. Time and the layer pairs
 * are static and shared by all tests, so SetUp writes the first and TearDown clears the second.
 */
#pragma once
// A world with physics, stepped in whole physics steps, and a component that counts contacts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace test {

class ContactLog : public engine::Component {
public:
    int enter = 0, stay = 0, exit = 0, collide = 0, stay2D = 0;
    std::vector<std::string> lines;  // "enter Other", in arrival order
    // Optional hooks that let a test act in the middle of a callback. Each runs after its count
    // and line have been updated, so it sees the current contact included.
    std::function<void(engine::Collider&)> onEnter, onStay, onExit;

    void OnTriggerEnter(engine::Collider& o) override { Note(++enter, "enter", o, onEnter); }
    void OnTriggerStay(engine::Collider& o) override { Note(++stay, "stay", o, onStay); }
    void OnTriggerExit(engine::Collider& o) override { Note(++exit, "exit", o, onExit); }
    void OnCollisionEnter(engine::Collider& o) override { Note(++collide, "collide", o, nullptr); }
    void OnCollisionStay2D(engine::Collider& o) override { Note(++stay2D, "stay2D", o, nullptr); }

private:
    // The unnamed number only gives the callers a place to raise their counter in the same
    // expression. An empty hook is skipped, as calling an empty std::function throws.
    void Note(int, const char* what, engine::Collider& o, const std::function<void(engine::Collider&)>& then) {
        lines.push_back(std::string(what) + " " + o.gameObject().name);
        if (then) then(o);
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::timeScale = 1;
        engine::Time::fixedDeltaTime = 0.02f;
        // Caps the time one frame may catch up on. At 0.1 it leaves room for five steps, more than
        // the two that the longest test frame needs.
        engine::Time::maximumDeltaTime = 0.1f;
        world.AddSystem(&physics);
    }
    void TearDown() override {
        // Clears every pair of the 32 layers, so a test need not undo what it ignored.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) engine::Physics::IgnoreLayerCollision(a, b, false);
    }

    // Frames of exactly one physics step each.
    void Step(int steps = 1) {
        // The frame is as long as fixedDeltaTime, so no time is left over and each frame runs one
        // step.
        for (int i = 0; i < steps; ++i) world.Frame(0.02f);
    }

    engine::GameObject* Object(const std::string& name, engine::Vec3 position, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = world.CreateObject(name, parent);
        // Sets the world position, so the given place holds under a parent as well.
        o->transform().SetPosition(position);
        return o;
    }
    engine::BoxCollider* Box(const std::string& name, engine::Vec3 position, engine::Vec3 size = {1, 1, 1},
                             bool trigger = false) {
        auto* c = Object(name, position)->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return c;
    }
    // A body that only moves when its transform is set.
    engine::SphereCollider* Visitor(const std::string& name, engine::Vec3 position, float radius = 0.5f) {
        engine::GameObject* o = Object(name, position);
        // Kinematic, so gravity and contacts do not move it out of the overlap under test.
        o->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* c = o->AddComponent<engine::SphereCollider>();
        c->SetRadius(radius);
        return c;
    }
    ContactLog* Log(engine::Component* on) { return on->gameObject().AddComponent<ContactLog>(); }

    engine::World world;  // declared first, so the physics world goes first while colliders still live
    engine::PhysicsWorld physics;
};

}  // namespace test
