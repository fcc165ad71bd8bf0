// Getting into and out of the fixture's car and motorbike: each sequence state by state (with
// the fixture's animator data and with the shipped player controller), driving only while
// seated, what starts an entry, the passenger switch, and missing or vanishing parts.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/paths.h"
#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/ads/adverto_manager.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_script.h"
#include "game/core/tps_player_controller.h"
#include "game/vehicles/drive_vehicle_tps.h"
#include "kit/ads/ads_service.h"
#include "kit/character/third_person_controller.h"
#include "kit/vehicle/car_controller.h"
#include "kit/vehicle/traffic_driver.h"
#include "kit/vehicle/vehicle_camera.h"
#include "kit/vehicle/vehicle_camera_manager.h"
#include "kit/vehicle/vehicle_input_manager.h"
#include "kit/vehicle/vehicle_seat.h"
#include "tests/support/test_world.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using game::DriveVehicleTPS;
using CarStep = game::PlayerCarStatus;
using BikeStep = game::PlayerBikeStatus;
using Mode = kit::VehicleInputManager::ControlMode;
using Driver = kit::TrafficDriver::Status;

namespace {

enum class AnimData { Fixture, Shipped };

std::shared_ptr<const engine::AnimController> ShippedPlayerController() {
    std::ifstream in(engine::Paths::Root() + "/scenes/anim/player.controller.json");
    nlohmann::json data = nlohmann::json::parse(in);
    return engine::ParseController(data, "player", [](const std::string&) { return nullptr; });
}

bool SameRotation(Quat a, Quat b, float degrees = 0.5f) { return engine::Angle(a, b) < degrees; }

// One state of a sequence as it was left: how many frames it lasted and what the animator and
// the door showed at the end of the frame that moved on.
struct Leg {
    int state = 0;
    int frames = 0;
    float param = 0;
    std::string animState;
    float doorYaw = -1;  // -1: no door, or the door at neither 0 nor 45
};

class Vehicles : public ::testing::Test {
public:
    std::unique_ptr<test::TestWorld> t;
    GameObject* player = nullptr;
    DriveVehicleTPS* drive = nullptr;
    engine::Animator* animator = nullptr;
    game::GamePlayScript* play = nullptr;
    kit::VehicleInputManager* input = nullptr;
    // The player's parts, found while it stands at the scene root (paths change as it rides).
    game::TpsPlayerController* triggers = nullptr;
    GameObject* obstacle = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Collider* collider = nullptr;
    kit::ThirdPersonController* controller = nullptr;
    GameObject* carDriver = nullptr;

    void SetUp() override { ResetStatics(); }
    void TearDown() override {
        t.reset();
        ResetStatics();
    }
    static void ResetStatics() {
        game::GameConstants::ResetForTests();
        game::GameConstants::levelNo = 6;  // a level whose bags complete nothing
        game::GameManager::Instence.Reset();
        game::AdvertoManager::ResetForTests();
        kit::AdsService::Reset();
        kit::VehicleInputManager::drivingRequest = false;
    }

    void Boot(AnimData data = AnimData::Fixture) {
        t = std::make_unique<test::TestWorld>("vehicles_fixture");
        t->Frames(2);
        player = t->Find("Player");
        drive = player->GetComponent<DriveVehicleTPS>();
        animator = t->Find("Player/Body")->GetComponent<engine::Animator>();
        play = t->Find("Play")->GetComponent<game::GamePlayScript>();
        input = t->Find("Vehicles")->GetComponent<kit::VehicleInputManager>();
        triggers = player->GetComponent<game::TpsPlayerController>();
        obstacle = t->Find("Player/Obstacle");
        body = player->GetComponent<engine::Rigidbody>();
        collider = player->GetComponent<engine::Collider>();
        controller = player->GetComponent<kit::ThirdPersonController>();
        carDriver = t->Find("Car/Driver");
        if (data == AnimData::Shipped) animator->SetController(ShippedPlayerController());
    }

    engine::Transform& Of(const std::string& path) { return t->Find(path)->transform(); }
    template <class T>
    T* On(const std::string& path) { return t->Find(path)->GetComponent<T>(); }
    static void Key(const char* key, bool down) { engine::Input::KeyEvent(key, down); }
    bool Riding() const { return drive->gettingOnCar || drive->gettingOnBike; }

    void StandAt(const std::string& vehicle) { player->transform().SetPosition(Of(vehicle + "/Handle").position()); }
    // Steps up to the vehicle holding the get-in key until an entry is taken, then lets go.
    bool TryGetIn(const std::string& vehicle) {
        StandAt(vehicle);
        Key("f", true);
        for (int i = 0; i < 6 && !Riding(); ++i) t->Frames(1);
        Key("f", false);
        return Riding();
    }
    // Frames until done() holds (at most `limit`); returns how many ran.
    int RunUntil(const std::function<bool()>& done, int limit = 1500) {
        int n = 0;
        for (; n < limit && !done(); ++n) t->Frames(1);
        return n;
    }
    int Sounds(const char* clip) {
        auto& audio = dynamic_cast<engine::NullAudioBackend&>(t->world().GetSystem<engine::AudioSystem>()->Backend());
        return audio.StartCount(clip);
    }
    float DoorYaw(const char* path) {
        GameObject* door = t->Find(path);
        if (!door) return -1;
        for (float yaw : {0.f, 45.f})
            if (SameRotation(door->transform().localRotation(), Quat::Euler(0, yaw, 0))) return yaw;
        return -1;
    }

    // The camera hand-over as the scene sees it: the player's camera object, and the vehicle
    // camera's three components.
    bool PlayerView() { return t->Active("PlayerCamera"); }
    bool VehicleView() {
        GameObject* v = t->Find("VehicleCamera");
        return v->GetComponent<kit::VehicleCamera>()->enabled() && v->GetComponent<engine::Camera>()->enabled() &&
               v->GetComponent<engine::AudioListener>()->enabled();
    }
    bool VehicleViewOff() {
        GameObject* v = t->Find("VehicleCamera");
        return !v->GetComponent<kit::VehicleCamera>()->enabled() && !v->GetComponent<engine::Camera>()->enabled() &&
               !v->GetComponent<engine::AudioListener>()->enabled();
    }
    // What ComponentsStatus switches, all off (false) or all on (true).
    void ExpectOnFoot(bool onFoot) {
        EXPECT_EQ(triggers->enabled(), onFoot);
        EXPECT_EQ(obstacle->ActiveSelf(), onFoot);
        EXPECT_EQ(body->isKinematic, !onFoot);
        EXPECT_EQ(collider->enabled(), onFoot);
    }

    // Runs a sequence to its end. `step` is the live state, `param` its animator value; the
    // exit is asked for (the key) from the moment the player sits. `each` sees the end of every
    // frame with the state and how many frames that state's step has run without moving on.
    template <class Step>
    std::vector<Leg> Ride(const Step& step, const char* param, const char* door, Step sit, Step out,
                          const std::function<void(Step, int)>& each = {}) {
        std::vector<Leg> legs;
        Step current = step;
        int frames = 0;
        for (int total = 0; Riding() && total < 2000; ++total) {
            t->Frames(1);
            if (step != current) {
                legs.push_back({int(current), frames + 1, animator->GetFloat(param), animator->GetCurrentStateName(0),
                                door ? DoorYaw(door) : -1});
                current = step;
                frames = 0;
            } else {
                ++frames;
            }
            if (step == sit) Key("f", true);
            if (step == out) Key("f", false);
            if (each) each(step, frames);
        }
        Key("f", false);
        return legs;
    }
};

class VehicleSequences : public Vehicles, public ::testing::WithParamInterface<AnimData> {};

TEST_P(VehicleSequences, CarInAndOut) {
    Boot(GetParam());
    GameObject* car = t->Find("Car");
    auto* seat = car->GetComponent<kit::CarSeat>();
    auto* driver = car->GetComponent<kit::TrafficDriver>();
    kit::VehicleCamera* camera = On<kit::VehicleCamera>("VehicleCamera");
    ASSERT_TRUE(TryGetIn("Car"));
    EXPECT_TRUE(drive->gettingOnCar);
    EXPECT_FALSE(drive->gettingOnBike);
    EXPECT_EQ(drive->carComponents.Get(), seat);
    EXPECT_EQ(drive->m_AIVehicle.Get(), driver);
    EXPECT_EQ(drive->m_VehicleControl.Get(), car->GetComponent<kit::CarController>());
    EXPECT_EQ(drive->handleTrigger.Get(), t->Find("Car/Handle"));
    EXPECT_EQ(drive->sitPoint.Get(), t->Find("Car/SitPoint"));
    EXPECT_EQ(drive->door.Get(), t->Find("Car/Door"));
    EXPECT_FALSE(t->Active("GetIn"));
    // Taken in a physics step; the first step of the sequence runs in the same frame and puts
    // the player on the handle point at once.
    EXPECT_EQ(drive->playerCarStatus, CarStep::OpenDoor);
    EXPECT_FLOAT_EQ(animator->GetFloat("CarStatus"), 1);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Car Open Door");
    EXPECT_EQ(Sounds("door_open"), 1);

    bool seatedChecked = false;
    auto each = [&](CarStep s, int frames) {
        if (!drive->gettingOnCar) return;  // the last frame switches everything back on
        SCOPED_TRACE("state " + std::to_string(int(s)) + ", frame " + std::to_string(frames));
        ExpectOnFoot(false);
        EXPECT_TRUE(controller->lockMovement);
        EXPECT_EQ(player->Parent(), t->Find("Car/SitPoint"));
        EXPECT_EQ(play->sit, !(s == CarStep::CloseDoor && frames > 0));
        EXPECT_TRUE(t->Active("Car/Bag")) << "a passenger picks up nothing";
        if (s < CarStep::Sit) {
            EXPECT_EQ(driver->status, Driver::EmptyOff);
        }
        if (s == CarStep::Sit && frames > 0 && !seatedChecked) {
            seatedChecked = true;
            EXPECT_EQ(driver->status, Driver::Player);
            EXPECT_FALSE(seat->driving);
            EXPECT_FALSE(carDriver->ActiveSelf()) << "the car's own driver made way";
            EXPECT_FALSE(PlayerView());
            EXPECT_TRUE(VehicleView());
            EXPECT_EQ(camera->target.Get(), car);
            EXPECT_FLOAT_EQ(camera->distance, 7);
            EXPECT_FLOAT_EQ(camera->height, 2.6f);
            EXPECT_FLOAT_EQ(camera->angle, 12);
            EXPECT_EQ(camera->views.size(), 1u);
            EXPECT_LT(engine::Distance(player->transform().position(), Of("Car/SitPoint").position()), 1e-3f);
        }
        if (s == CarStep::CloseDoor && frames > 0) {
            EXPECT_TRUE(PlayerView());
            EXPECT_TRUE(VehicleViewOff());
        }
    };
    std::vector<Leg> legs = Ride<CarStep>(drive->playerCarStatus, "CarStatus", "Car/Door", CarStep::Sit, CarStep::OutCar, each);
    EXPECT_TRUE(seatedChecked);

    // Frames per state: a state entered at nt 0 moves on when nt reaches 1 (0.5 for the last),
    // at 60 frames a second over the state's length.
    const Leg want[] = {
        {int(CarStep::OpenDoor), 61, 2, "Car Get In", 45},      // 1 s
        {int(CarStep::inCar), 73, 3, "Car Roll Door", 45},      // 1.2 s
        {int(CarStep::RollDoor), 49, 4, "Car Sit", 0},          // 0.8 s
        {int(CarStep::Sit), 61, 5, "Car Get Out", 0},           // 1 s, the exit asked for at once
        {int(CarStep::OutCar), 73, 6, "Car Close Door", 45},    // 1.2 s
        {int(CarStep::CloseDoor), 32, 6, "Car Close Door", 0},  // past half of 1 s
    };
    ASSERT_EQ(legs.size(), std::size(want));
    for (size_t i = 0; i < legs.size(); ++i) {
        SCOPED_TRACE("leaving state " + std::to_string(want[i].state));
        EXPECT_EQ(legs[i].state, want[i].state);
        EXPECT_NEAR(legs[i].frames, want[i].frames, 1);
        EXPECT_FLOAT_EQ(legs[i].param, want[i].param);
        EXPECT_EQ(legs[i].animState, want[i].animState);
        EXPECT_EQ(legs[i].doorYaw, want[i].doorYaw);
    }

    // Out: on foot at the handle point with its rotation, the player's own camera, nobody driving.
    EXPECT_EQ(drive->playerCarStatus, CarStep::Idle);
    EXPECT_FALSE(Riding());
    EXPECT_EQ(player->Parent(), nullptr);
    EXPECT_LT(engine::Distance(player->transform().position(), Of("Car/Handle").position()), 1e-3f);
    EXPECT_TRUE(SameRotation(player->transform().rotation(), Of("Car/Handle").rotation(), 0.05f));
    ExpectOnFoot(true);
    EXPECT_FALSE(controller->lockMovement);
    EXPECT_FALSE(play->sit);
    EXPECT_TRUE(PlayerView());
    EXPECT_TRUE(VehicleViewOff());
    EXPECT_EQ(driver->status, Driver::EmptyOn);
    EXPECT_FLOAT_EQ(animator->GetFloat("CarStatus"), 6) << "kept until the next entry";
    EXPECT_FALSE(animator->GetBool("DriveCar"));
    EXPECT_EQ(Sounds("door_open"), 2);
    EXPECT_EQ(Sounds("door_close"), 2);
    EXPECT_TRUE(t->Active("Car/Bag"));
    t->Seconds(1);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Locomotion");

    // The same bag is picked up by the player on foot.
    player->transform().SetPosition(Of("Car/Bag").position() - Vec3{0, 0.5f, 0});
    t->Frames(3);
    EXPECT_FALSE(t->Active("Car/Bag"));
}

TEST_P(VehicleSequences, MotorbikeOnAndOff) {
    Boot(GetParam());
    GameObject* bike = t->Find("Bike");
    auto* seat = bike->GetComponent<kit::BikeSeat>();
    auto* driver = bike->GetComponent<kit::TrafficDriver>();
    kit::VehicleCamera* camera = On<kit::VehicleCamera>("VehicleCamera");
    // Inside the trigger but short of the handle point, and facing elsewhere: it walks there.
    StandAt("Bike");
    Vec3 start = Of("Bike/Handle").position() + Of("Bike/Handle").rotation() * Vec3{0, 0, 0.35f};
    player->transform().SetPosition(start);
    t->Frames(1);
    Key("f", true);
    RunUntil([&] { return Riding(); }, 6);
    Key("f", false);
    ASSERT_TRUE(drive->gettingOnBike);
    EXPECT_FALSE(drive->gettingOnCar);
    EXPECT_EQ(drive->bikeComponents.Get(), seat);
    EXPECT_EQ(drive->m_AIVehicle.Get(), driver);
    EXPECT_EQ(drive->sitPoint.Get(), t->Find("Bike/SitPoint"));

    Vec3 last = player->transform().position();
    BikeStep before = BikeStep::Idle;
    float longestStep = 0;
    bool seatedChecked = false;
    auto each = [&](BikeStep s, int frames) {
        Vec3 now = player->transform().position();
        if (before == BikeStep::Idle) longestStep = std::max(longestStep, engine::Distance(now, last));
        last = now;
        before = s;
        if (!drive->gettingOnBike) return;
        SCOPED_TRACE("state " + std::to_string(int(s)) + ", frame " + std::to_string(frames));
        ExpectOnFoot(false);
        EXPECT_EQ(play->sit, !(s == BikeStep::GettingOff && frames > 0));
        if (s == BikeStep::Sit && frames > 0 && !seatedChecked) {
            seatedChecked = true;
            EXPECT_EQ(driver->status, Driver::Player);
            EXPECT_FALSE(seat->driving);
            EXPECT_FALSE(PlayerView());
            EXPECT_TRUE(VehicleView());
            EXPECT_EQ(camera->target.Get(), bike);
            EXPECT_FLOAT_EQ(camera->distance, 4);
            EXPECT_FLOAT_EQ(camera->height, 1.6f);
            EXPECT_FLOAT_EQ(camera->angle, 8);
            EXPECT_TRUE(camera->views.empty());
            EXPECT_LT(engine::Distance(now, Of("Bike/SitPoint").position()), 1e-3f);
        }
        if (s == BikeStep::GettingOff && frames > 0) {
            EXPECT_TRUE(PlayerView());
            EXPECT_TRUE(VehicleViewOff());
        }
    };
    std::vector<Leg> legs =
        Ride<BikeStep>(drive->playerBikeStatus, "BikeStatus", nullptr, BikeStep::Sit, BikeStep::GettingOff, each);
    EXPECT_TRUE(seatedChecked);

    const Leg want[] = {
        {int(BikeStep::Idle), 0, 1, "Bike Getting On"},          // walked, so frames vary
        {int(BikeStep::GettingOn), 73, 2, "Bike Sit"},           // 1.2 s
        {int(BikeStep::Sit), 61, 3, "Bike Getting Off"},         // 1 s
        {int(BikeStep::GettingOff), 59, 3, "Bike Getting Off"},  // past 0.8 of 1.2 s
    };
    ASSERT_EQ(legs.size(), std::size(want));
    for (size_t i = 0; i < legs.size(); ++i) {
        SCOPED_TRACE("leaving state " + std::to_string(want[i].state));
        EXPECT_EQ(legs[i].state, want[i].state);
        if (i > 0) {
            EXPECT_NEAR(legs[i].frames, want[i].frames, 1);
        }
        EXPECT_FLOAT_EQ(legs[i].param, want[i].param);
        EXPECT_EQ(legs[i].animState, want[i].animState);
    }
    // 0.35 units at 3 a second, not a jump; and the turn takes its time as well.
    EXPECT_GE(legs[0].frames, 7);
    EXPECT_LE(longestStep, 3.f / 60 + 0.01f);

    // Off: upright with the handle point's heading, standing on it; no door, no sounds.
    EXPECT_EQ(player->Parent(), nullptr);
    EXPECT_LT(engine::Distance(player->transform().position(), Of("Bike/Handle").position()), 1e-3f);
    float yaw = player->transform().eulerAngles().y;
    EXPECT_NEAR(yaw, Of("Bike/Handle").eulerAngles().y, 0.5f);
    EXPECT_TRUE(SameRotation(player->transform().rotation(), Quat::Euler(0, yaw, 0), 0.01f));
    EXPECT_FALSE(SameRotation(Of("Bike/Handle").rotation(), Quat::Euler(0, yaw, 0), 2)) << "the handle is tilted";
    ExpectOnFoot(true);
    EXPECT_FALSE(play->sit);
    EXPECT_TRUE(PlayerView());
    EXPECT_EQ(driver->status, Driver::EmptyOn);
    EXPECT_FLOAT_EQ(animator->GetFloat("BikeStatus"), 3);
    EXPECT_FALSE(animator->GetBool("DriveBike"));
    EXPECT_EQ(Sounds("door_open") + Sounds("door_close"), 0);
}

INSTANTIATE_TEST_SUITE_P(AnimatorData, VehicleSequences, ::testing::Values(AnimData::Fixture, AnimData::Shipped),
                         [](const auto& info) { return info.param == AnimData::Fixture ? "Fixture" : "Shipped"; });

TEST_F(Vehicles, TheCarAnswersThePedalsOnlyWhileThePlayerSits) {
    Boot();
    auto* car = On<kit::CarController>("Car");
    auto* driver = On<kit::TrafficDriver>("Car");
    ASSERT_TRUE(TryGetIn("Car"));
    Key("w", true);
    float throttle = 0;
    RunUntil([&] {
        throttle = std::max(throttle, std::abs(car->Throttle()));
        return drive->playerCarStatus == CarStep::Sit;
    });
    EXPECT_EQ(throttle, 0) << "getting in";
    t->Seconds(1.5f);
    EXPECT_EQ(driver->status, Driver::Player);
    EXPECT_GT(car->Throttle(), 0.9f);
    EXPECT_GT(car->Speed(), 3);
    // The player's own controller does not walk it off the seat while the pedal is down.
    EXPECT_LT(engine::Distance(player->transform().position(), Of("Car/SitPoint").position()), 1e-3f);

    Key("w", false);
    Key("f", true);
    RunUntil([&] { return drive->playerCarStatus == CarStep::OutCar; });
    Key("f", false);
    RunUntil([&] { return !Riding(); });
    Key("w", true);
    t->Seconds(0.5f);
    EXPECT_EQ(driver->status, Driver::EmptyOn);
    EXPECT_EQ(car->Throttle(), 0) << "out of the car";
    Key("w", false);
}

// A car in traffic (driven along its path) is taken as well: it leaves traffic the moment the
// player starts getting in, so it is not driven off under the opening door, and the player drives
// it from the seat.
TEST_F(Vehicles, ACarInTrafficPullsUpForThePlayerAndIsTaken) {
    Boot();
    auto* driver = On<kit::TrafficDriver>("Car");
    auto* body = On<engine::Rigidbody>("Car");
    driver->status = Driver::AI;
    t->Frames(3);
    ASSERT_TRUE(body->isKinematic);
    ASSERT_TRUE(TryGetIn("Car"));
    EXPECT_EQ(driver->status, Driver::EmptyOn);
    t->Frames(2);
    EXPECT_FALSE(body->isKinematic);
    RunUntil([&] { return drive->playerCarStatus == CarStep::Sit; });
    t->Frames(1);
    EXPECT_EQ(driver->status, Driver::Player);
}

TEST_F(Vehicles, WhatStartsAnEntry) {
    struct Case {
        const char* name;
        Mode mode;
        const char* at;  // the vehicle whose handle the player steps onto; empty: none
        bool key;        // the get-in key held
        bool request;    // the touch request raised beforehand
        bool vehiclesOff;  // the scene's checkGetInVehicleButton
        bool shown, car, bike;
    };
    const Case cases[] = {
        {"simple mode, the key held", Mode::Simple, "Car", true, false, false, false, true, false},
        {"simple mode, no key", Mode::Simple, "Car", false, false, false, true, false, false},
        {"simple mode, only the touch request", Mode::Simple, "Car", false, true, false, true, false, false},
        {"touch mode, the request raised before stepping in", Mode::Touch, "Car", false, true, false, false, true, false},
        {"touch mode, no request", Mode::Touch, "Car", false, false, false, true, false, false},
        {"touch mode, only the key", Mode::Touch, "Car", true, false, false, true, false, false},
        {"vehicles switched off by the scene", Mode::Simple, "Car", true, false, true, false, false, false},
        {"a handle trigger without a seat", Mode::Simple, "Wreck", true, false, false, true, false, false},
        {"touch mode, a request the seatless wreck cannot take", Mode::Touch, "Wreck", false, true, false, true, false,
         false},
        {"a root with both seats counts as a motorbike", Mode::Simple, "Hybrid", true, false, false, false, false, true},
        {"the key held far from every vehicle", Mode::Simple, "", true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        Boot();
        input->controlMode = c.mode;
        play->checkGetInVehicleButton = c.vehiclesOff;
        kit::VehicleInputManager::drivingRequest = c.request;
        Key("f", c.key);
        if (*c.at) StandAt(c.at);
        t->Frames(2);  // at least one physics step
        EXPECT_EQ(t->Active("GetIn"), c.shown);
        EXPECT_EQ(drive->gettingOnCar, c.car);
        EXPECT_EQ(drive->gettingOnBike, c.bike);
        if (c.bike) {
            EXPECT_EQ(drive->bikeComponents.Get(), On<kit::BikeSeat>(c.at));
        }
        if (c.shown) {
            // Leaving the handle trigger hides the control again.
            player->transform().SetPosition(Of(std::string(c.at) + "/Handle").position() + Vec3{0, 0, 5});
            t->Frames(3);
            EXPECT_FALSE(t->Active("GetIn"));
            EXPECT_FALSE(Riding());
            // A touch request nothing took is dropped, or the driving controls would stay up on foot.
            if (c.mode == Mode::Touch) {
                EXPECT_FALSE(kit::VehicleInputManager::drivingRequest);
            }
        }
        Key("f", false);
        t.reset();
    }
}

TEST_F(Vehicles, HoldingTheKeyInSimpleModeGetsThePlayerOutAsSoonAsTheSeatIsTaken) {
    Boot();
    StandAt("Car");
    Key("f", true);
    RunUntil([&] { return drive->playerCarStatus == CarStep::Sit; });
    int seated = RunUntil([&] { return drive->playerCarStatus != CarStep::Sit; });
    Key("f", false);
    EXPECT_NEAR(seated, 61, 1) << "one pass of the sit animation";
    EXPECT_EQ(drive->playerCarStatus, CarStep::OutCar);
}

TEST_F(Vehicles, InTouchModeThePlayerStaysSeatedUntilTheRequestIsLowered) {
    Boot();
    input->controlMode = Mode::Touch;
    input->GetIn_OnTouch();
    StandAt("Bike");
    RunUntil([&] { return drive->playerBikeStatus == BikeStep::Sit; });
    t->Seconds(3);
    EXPECT_EQ(drive->playerBikeStatus, BikeStep::Sit);
    input->GetOut_OnTouch();
    t->Frames(1);
    EXPECT_EQ(drive->playerBikeStatus, BikeStep::GettingOff);
    RunUntil([&] { return !Riding(); });
    t->Seconds(1);
    EXPECT_FALSE(Riding()) << "the lowered request takes the player nowhere";
    EXPECT_TRUE(t->Active("GetIn")) << "standing in the handle trigger again";
}

TEST_F(Vehicles, ASequenceWaitsForItsAnimationForAsLongAsItTakes) {
    Boot();
    ASSERT_TRUE(TryGetIn("Car"));
    RunUntil([&] { return drive->playerCarStatus == CarStep::OpenDoor; });
    animator->speed = 0;  // an animation that never gets to its end
    t->Seconds(10);
    EXPECT_EQ(drive->playerCarStatus, CarStep::OpenDoor);
    EXPECT_TRUE(drive->gettingOnCar);
    animator->speed = 1;
    RunUntil([&] { return drive->playerCarStatus == CarStep::Sit; });
    EXPECT_EQ(drive->playerCarStatus, CarStep::Sit);
}

TEST_F(Vehicles, EachStepStartsItsAnimationClockAgainEvenWhenTheStateStays) {
    // The fixture's data without the way from the open-door state to getting in: the animator
    // stays where it is, and only the restarted clock keeps the next step from moving on at once.
    std::ifstream in(std::string(SKY_TEST_DATA) + "/scenes/anim/vehicles_player.controller.json");
    nlohmann::json data = nlohmann::json::parse(in);
    for (auto& state : data["layers"][0]["states"])
        if (state["name"] == "Car Open Door") state.erase("transitions");
    Boot();
    animator->SetController(engine::ParseController(data, "no get-in", [](const std::string&) { return nullptr; }));
    ASSERT_TRUE(TryGetIn("Car"));
    RunUntil([&] { return drive->playerCarStatus == CarStep::inCar; });
    int frames = RunUntil([&] { return drive->playerCarStatus != CarStep::inCar; });
    EXPECT_NEAR(frames, 61, 1) << "a second pass of the open-door animation";
    EXPECT_EQ(animator->GetCurrentStateName(0), "Car Open Door");
}

TEST_F(Vehicles, ACarWithAMotorbikeSeatIsRiddenAsAMotorbike) {
    Boot();
    ASSERT_TRUE(TryGetIn("Hybrid"));
    RunUntil([&] { return drive->playerBikeStatus == BikeStep::Sit; });
    t->Frames(1);
    EXPECT_FALSE(drive->gettingOnCar);
    EXPECT_EQ(On<kit::VehicleCamera>("VehicleCamera")->distance, 3) << "the motorbike seat's camera";
    EXPECT_EQ(On<kit::VehicleCamera>("VehicleCamera")->target.Get(), t->Find("Hybrid"));
    EXPECT_EQ(Sounds("door_open"), 0);
}

TEST_F(Vehicles, AnEntryUnderWayKeepsItsVehicle) {
    Boot();
    ASSERT_TRUE(TryGetIn("Car"));
    RunUntil([&] { return drive->playerCarStatus == CarStep::Sit; });
    // Another vehicle's handle reported while the player sits, the get-in key held.
    Key("f", true);
    drive->OnTriggerStay(*On<engine::Collider>("Bike/Handle"));
    Key("f", false);
    EXPECT_TRUE(drive->gettingOnCar);
    EXPECT_FALSE(drive->gettingOnBike);
    EXPECT_EQ(drive->handleTrigger.Get(), t->Find("Car/Handle"));
    EXPECT_FALSE(t->Active("GetIn"));
}

TEST_F(Vehicles, ComponentsStatusMakesAPassengerAndBack) {
    struct Case {
        const char* name;
        bool lockedBefore;  // the controller's lockMovement as the scene left it
        bool lockedAfter;
    };
    const Case cases[] = {{"free to walk before", false, false}, {"locked by the scene before", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        controller->lockMovement = c.lockedBefore;
        // The operation as scenes and events call it.
        EXPECT_EQ(engine::Reflection::Send(*player, "ComponentsStatus", engine::Arg::Of(false)), 1);
        t->Frames(1);
        ExpectOnFoot(false);
        EXPECT_TRUE(controller->lockMovement);
        drive->ComponentsStatus(true);
        t->Frames(1);
        ExpectOnFoot(true);
        EXPECT_EQ(controller->lockMovement, c.lockedAfter);
        t.reset();
    }
}

TEST_F(Vehicles, MissingPartsAreReportedAndTheRestCarriesOn) {
    struct Case {
        const char* name;
        std::function<void(Vehicles&)> breakIt;
        bool enters;
        const char* error;
    };
    const Case cases[] = {
        {"no Animator on the player", [](Vehicles& v) { engine::Destroy(v.animator); }, false,
         "DriveVehicleTPS on 'Player': no Animator to play getting in; 'Car' is not entered"},
        {"a seat without its seat point", [](Vehicles& v) { v.On<kit::CarSeat>("Car")->sitPoint.Reset(); }, false,
         "DriveVehicleTPS on 'Player': 'Car' has no sitPoint on its seat; it cannot be entered"},
        {"a car without its CarController", [](Vehicles& v) { engine::Destroy(v.On<kit::CarController>("Car")); },
         true, "DriveVehicleTPS on 'Player': 'Car' has no CarController for its door sounds"},
        {"no VehicleCameraManager", [](Vehicles& v) { engine::Destroy(v.On<kit::VehicleCameraManager>("Vehicles")); },
         true, "DriveVehicleTPS on 'Player': no VehicleCameraManager in the scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        c.breakIt(*this);
        t->Frames(1);
        EXPECT_EQ(TryGetIn("Car"), c.enters);
        if (c.enters) {
            RunUntil([&] { return drive->playerCarStatus == CarStep::Sit; });
            t->Frames(5);
            EXPECT_EQ(drive->playerCarStatus, CarStep::Sit);
            EXPECT_EQ(On<kit::TrafficDriver>("Car")->status, Driver::Player);
        } else {
            EXPECT_TRUE(t->Active("GetIn")) << "the control stays up while the player stands there";
            ExpectOnFoot(true);
        }
        EXPECT_EQ(t->log().Count(c.error), 1) << "reported once";
        t.reset();
    }
}

TEST_F(Vehicles, AHandlePointThatVanishesMidwayPutsThePlayerBackOnFoot) {
    Boot();
    ASSERT_TRUE(TryGetIn("Car"));
    RunUntil([&] { return drive->playerCarStatus == CarStep::inCar; });
    engine::Destroy(t->Find("Car/Handle"));
    t->Frames(2);
    EXPECT_FALSE(Riding());
    EXPECT_EQ(drive->playerCarStatus, CarStep::Idle);
    EXPECT_EQ(player->Parent(), nullptr);
    ExpectOnFoot(true);
    EXPECT_FALSE(play->sit);
    EXPECT_TRUE(PlayerView());
    EXPECT_TRUE(t->log().Contains("has gone; the player gets off where it is"));
}

}  // namespace
