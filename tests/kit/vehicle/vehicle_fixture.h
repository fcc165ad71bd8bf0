#pragma once
// A world with physics, the UI system and flat ground, and builders for a car and a motorbike
// set up as a scene file would have them (fields first, then the object wakes).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"
#include "kit/vehicle/bike_controller.h"
#include "kit/vehicle/car_controller.h"
#include "kit/vehicle/traffic_driver.h"
#include "kit/vehicle/vehicle_input_manager.h"
#include "kit/vehicle/vehicle_seat.h"

namespace vehicletest {

using Status = kit::TrafficDriver::Status;

struct Rig {
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    kit::TrafficDriver* driver = nullptr;
    kit::VehicleController* control = nullptr;
    kit::VehicleSeat* seat = nullptr;
    engine::GameObject* figure = nullptr;  // the vehicle's own driver
    engine::GameObject* sitPoint = nullptr;

    engine::Vec3 Position() const { return root->transform().position(); }
    // Heading in degrees: 0 along +z, positive towards +x (a right turn).
    float Yaw() const {
        engine::Vec3 f = root->transform().forward();
        return std::atan2(f.x, f.z) * engine::kRad2Deg;
    }
};

struct VehicleFixture : ::testing::Test {
    engine::UiSystem ui;  // outlives the world
    engine::World world;
    engine::PhysicsWorld physics;  // goes before the world, while its colliders still live
    engine::LogCapture log;

    void SetUp() override {
        engine::Time::timeScale = 1;
        engine::Time::fixedDeltaTime = 0.02f;
        engine::Time::maximumDeltaTime = 0.1f;
        engine::Time::time = engine::Time::unscaledTime = 0;
        engine::Time::frameCount = 0;
        engine::Input::Reset();
        engine::Input::SetScreenSize({1920, 1080});
        engine::Log::SetStderr(false);
        kit::VehicleInputManager::drivingRequest = false;
        world.AddSystem(&ui);
        world.AddSystem(&physics);
        engine::GameObject* ground = world.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({600, 1, 600});
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::Log::SetStderr(true);
        kit::VehicleInputManager::drivingRequest = false;
    }

    template <class Control, class Seat>
    Rig Make(const std::string& name, engine::Vec3 at, Status status, engine::Vec3 box) {
        Rig v;
        v.root = world.CreateObject(name);
        v.root->SetActive(false);
        v.root->transform().SetPosition(at);
        v.body = v.root->AddComponent<engine::Rigidbody>();
        v.body->mass = 1000;
        v.root->AddComponent<engine::BoxCollider>()->SetSize(box);
        v.driver = v.root->AddComponent<kit::TrafficDriver>();
        v.driver->status = status;
        v.control = v.root->AddComponent<Control>();
        v.seat = v.root->AddComponent<Seat>();
        engine::GameObject* handle = world.CreateObject("Handle", v.root);
        handle->transform().SetLocalPosition({-box.x / 2 - 0.5f, 0, 0});
        v.sitPoint = world.CreateObject("SitPoint", v.root);
        v.sitPoint->transform().SetLocalPosition({-0.4f, 0.2f, 0});
        v.figure = world.CreateObject("Driver", v.sitPoint);
        v.figure->transform().SetLocalPosition({0, 0.1f, 0.2f});
        v.seat->handleTrigger.Reset(handle);
        v.seat->sitPoint.Reset(v.sitPoint);
        v.seat->driver.Reset(v.figure);
        v.seat->driving = true;
        v.root->SetActive(true);
        return v;
    }
    Rig Car(const std::string& name, engine::Vec3 at, Status status = Status::Player) {
        return Make<kit::CarController, kit::CarSeat>(name, at + engine::Vec3{0, 0.55f, 0}, status, {2, 1, 4});
    }
    Rig Bike(const std::string& name, engine::Vec3 at, Status status = Status::Player) {
        return Make<kit::BikeController, kit::BikeSeat>(name, at + engine::Vec3{0, 0.55f, 0}, status, {0.6f, 1, 2});
    }

    // Frames of 1/60 s covering `seconds`, input edges cleared between frames as the window does.
    void Run(float seconds) {
        int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            world.Frame(1 / 60.f);
            engine::Input::BeginFrame();
        }
    }
    // Runs until done() or the time is up; returns the seconds it took (or a huge value).
    template <class F>
    float RunUntil(float limit, F done) {
        for (int i = 1; i <= int(limit * 60); ++i) {
            world.Frame(1 / 60.f);
            engine::Input::BeginFrame();
            if (done()) return float(i) / 60;
        }
        return 1e9f;
    }
    static void Key(const char* name, bool down) { engine::Input::KeyEvent(name, down); }
};

}  // namespace vehicletest

class Vehicle : public vehicletest::VehicleFixture {};
