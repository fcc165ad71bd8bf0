#pragma once
// A world with physics, a floor, and builders for the player and AI characters. Frames are
// one physics step long, and each begins a fresh input frame as the window would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "kit/character/ai_character.h"
#include "kit/character/third_person_camera.h"
#include "kit/character/third_person_controller.h"

namespace test {

// Counts the calls scene bindings make to it.
class CallCounter : public engine::Component {
public:
    int calls = 0;
    void Hit() { ++calls; }
};

class CharacterFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        engine::Time::timeScale = 1;
        engine::Time::fixedDeltaTime = kStep;
        engine::Time::maximumDeltaTime = 0.1f;
        engine::Time::time = engine::Time::unscaledTime = 0;
        engine::Time::frameCount = 0;
        engine::Input::Reset();
        engine::Log::SetStderr(false);
        world.AddSystem(&physics);
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::Log::SetStderr(true);
        engine::Paths::SetSceneRoot("");
    }

    void Step(int frames = 1) {
        // Keys pressed between two frames reach the next one, as the window's events would.
        for (int i = 0; i < frames; ++i) {
            world.Frame(kStep);
            engine::Input::BeginFrame();
        }
    }
    void Seconds(float s) { Step(int(s / kStep + 0.5f)); }
    void Press(const char* key) { engine::Input::KeyEvent(key, true); }
    void Release(const char* key) { engine::Input::KeyEvent(key, false); }

    engine::GameObject* Object(const std::string& name, engine::Vec3 position) {
        engine::GameObject* o = world.CreateObject(name);
        o->transform().SetPosition(position);
        return o;
    }
    // A static box whose top is at `top`, centred on (x, z).
    engine::BoxCollider* Block(const std::string& name, engine::Vec3 center, engine::Vec3 size) {
        auto* c = Object(name, center)->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        return c;
    }
    void Floor() { Block("floor", {0, -0.5f, 0}, {60, 1, 60}); }

    // The player: its origin at its feet, a 1.8 m capsule, facing +Z.
    kit::ThirdPersonController* Player(engine::Vec3 feet, bool kinematic = false) {
        engine::GameObject* o = Object("player", feet);
        o->tag = "Player";
        auto* rb = o->AddComponent<engine::Rigidbody>();
        rb->mass = 70;
        rb->isKinematic = kinematic;
        auto* cap = o->AddComponent<engine::CapsuleCollider>();
        cap->SetRadius(0.3f);
        cap->SetHeight(1.8f);
        cap->SetCenter({0, 0.9f, 0});
        return o->AddComponent<kit::ThirdPersonController>();
    }

    kit::AICharacter* Ai(const std::string& name, engine::Vec3 feet, engine::Vec3 facing = {0, 0, 1}) {
        engine::GameObject* o = Object(name, feet);
        o->tag = "Enemy";
        o->transform().SetRotation(engine::Quat::LookRotation(facing));
        o->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* cap = o->AddComponent<engine::CapsuleCollider>();
        cap->SetRadius(0.3f);
        cap->SetHeight(1.8f);
        cap->SetCenter({0, 0.9f, 0});
        auto* ai = o->AddComponent<kit::AICharacter>();
        ai->wanderRadius = 0;  // stands still unless a test gives it a route
        return ai;
    }

    // An animator whose controller has the parameters the character writes.
    engine::Animator* AnimatorOn(engine::GameObject* o, std::vector<engine::AnimParam> params) {
        auto data = std::make_shared<engine::AnimController>();
        data->name = "test";
        data->params = std::move(params);
        engine::AnimLayer layer;
        layer.name = "Base";
        engine::AnimStateData idle;
        idle.name = "Idle";
        idle.loop = true;
        layer.states.push_back(idle);
        data->layers.push_back(layer);
        auto* a = o->AddComponent<engine::Animator>();
        a->SetController(data);
        return a;
    }

    engine::Binding Call(CallCounter* counter) {
        engine::Binding b;
        b.target.Reset(&counter->gameObject());
        b.operation = "Hit";
        return b;
    }
    CallCounter* Counter(const std::string& name) { return Object(name, {0, -50, 0})->AddComponent<CallCounter>(); }

    engine::World world;  // declared first, so the physics world goes first while colliders still live
    engine::PhysicsWorld physics;
    engine::LogCapture log;
};

inline float Flat(engine::Vec3 a, engine::Vec3 b) {
    return engine::Vec3{a.x - b.x, 0, a.z - b.z}.Length();
}

}  // namespace test
