#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "kit/character/third_person_controller.h"
#include "kit/vehicle/simple_vehicle_entry.h"
#include "kit/vehicle/vehicle_camera.h"
#include "kit/vehicle/vehicle_camera_manager.h"
#include "tests/kit/vehicle/vehicle_fixture.h"

using namespace engine;
using namespace vehicletest;

namespace {

using Mode = kit::VehicleInputManager::ControlMode;

void ExpectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

// A car parked facing +z at the origin, its handle on the left side at (-1.5, 0.55, 0), the
// player on foot beside it, both cameras and the input manager, as a scene would have them.
class VehicleEntry : public VehicleFixture {
protected:
    Rig car;
    kit::SimpleVehicleEntry* entry = nullptr;
    GameObject* player = nullptr;
    kit::ThirdPersonController* controller = nullptr;
    Rigidbody* playerBody = nullptr;
    CapsuleCollider* capsule = nullptr;
    MeshRenderer* bodyMesh = nullptr;
    GameObject* playerCamera = nullptr;
    kit::VehicleCameraManager* cameras = nullptr;
    kit::VehicleInputManager* input = nullptr;
    GameObject* getIn = nullptr;

    void SetUp() override {
        VehicleFixture::SetUp();
        playerCamera = world.CreateObject("PlayerCamera");
        playerCamera->AddComponent<Camera>();
        GameObject* follow = world.CreateObject("VehicleCamera");
        follow->AddComponent<Camera>();
        follow->AddComponent<AudioListener>();
        auto* vehicleCamera = follow->AddComponent<kit::VehicleCamera>();
        GameObject* m = world.CreateObject("Managers");
        m->SetActive(false);
        cameras = m->AddComponent<kit::VehicleCameraManager>();
        cameras->playerCamera.Reset(playerCamera);
        cameras->vehicleCamera.Reset(vehicleCamera);
        input = m->AddComponent<kit::VehicleInputManager>();
        getIn = world.CreateObject("GetIn");
        getIn->SetActive(false);
        input->getInControl.Reset(getIn);
        m->SetActive(true);

        car = Car("Car", {0, 0, 0}, Status::EmptyOff);
        entry = car.root->AddComponent<kit::SimpleVehicleEntry>();
        player = PlayerAt({-1.5f, 0, -1});
    }

    GameObject* PlayerAt(Vec3 feet) {
        GameObject* o = world.CreateObject("Player");
        o->SetActive(false);
        o->tag = "Player";
        o->transform().SetPosition(feet);
        playerBody = o->AddComponent<Rigidbody>();
        playerBody->mass = 70;
        capsule = o->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        controller = o->AddComponent<kit::ThirdPersonController>();
        controller->attackKey = "q";  // "f" is the get-in key here
        bodyMesh = world.CreateObject("Body", o)->AddComponent<MeshRenderer>();
        o->SetActive(true);
        return o;
    }

    void Tap(const char* key) {
        Key(key, true);
        Run(1 / 60.f);
        Key(key, false);
        Run(1 / 60.f);
    }

    void ExpectOnFoot() {
        EXPECT_FALSE(entry->seated);
        EXPECT_EQ(player->Parent(), nullptr);
        EXPECT_TRUE(controller->enabled());
        EXPECT_TRUE(capsule->enabled());
        EXPECT_TRUE(bodyMesh->enabled());
        EXPECT_FALSE(playerBody->isKinematic);
        EXPECT_EQ(car.driver->status, Status::EmptyOff);
        EXPECT_FALSE(cameras->IsVehicleView());
        EXPECT_TRUE(playerCamera->ActiveSelf());
    }
};

TEST_F(VehicleEntry, GetInKeyNearTheCarSeatsThePlayerAndHandsOverTheCar) {
    Run(0.2f);
    EXPECT_TRUE(getIn->ActiveSelf());  // offered while the player stands at the door
    EXPECT_TRUE(car.figure->ActiveSelf());
    Key("f", true);
    Run(1 / 60.f);
    EXPECT_TRUE(entry->seated);
    EXPECT_EQ(entry->Rider(), player);
    EXPECT_EQ(player->Parent(), car.sitPoint);
    ExpectNear(player->transform().localPosition(), {}, 1e-4f);
    EXPECT_FALSE(controller->enabled());
    EXPECT_FALSE(capsule->enabled());
    EXPECT_FALSE(bodyMesh->enabled());
    EXPECT_TRUE(playerBody->isKinematic);
    EXPECT_EQ(car.driver->status, Status::Player);
    EXPECT_TRUE(cameras->IsVehicleView());
    EXPECT_FALSE(playerCamera->ActiveSelf());
    EXPECT_FALSE(getIn->ActiveSelf());
    EXPECT_FALSE(car.figure->ActiveSelf());  // the car's own driver made way

    // Holding the key on does not get the player straight out again.
    EXPECT_GT(RunUntil(0.5f, [&] { return !entry->seated; }), 1e6f);
    Key("f", false);
    Run(0.2f);
    EXPECT_TRUE(entry->seated);
}

TEST_F(VehicleEntry, ThrottleDrivesTheCarOnlyWhileThePlayerSits) {
    Input::SetVirtualAxis("Vertical", 1);
    Run(0.5f);
    ExpectNear(car.Position(), {0, car.Position().y, 0}, 0.02f);  // parked
    EXPECT_GT(player->transform().position().z, 0);                // the player walks instead

    Tap("f");
    ASSERT_TRUE(entry->seated);
    Vec3 seatedAt = player->transform().position();
    Run(1.5f);
    EXPECT_GT(car.control->Speed(), 5);
    EXPECT_GT(car.Position().z, 2);
    // The player rides along at the seat and does not walk on its own.
    ExpectNear(player->transform().position(), car.sitPoint->transform().position(), 1e-3f);
    EXPECT_GT(player->transform().position().z, seatedAt.z + 2);

    // Out at speed: the car is parked again, so its brakes stop it.
    Tap("f");
    ASSERT_FALSE(entry->seated);
    EXPECT_EQ(car.driver->status, Status::EmptyOff);
    Run(1.5f);
    EXPECT_NEAR(car.control->Speed(), 0, 0.05f);
    Vec3 parked = car.Position(), standing = player->transform().position();
    Input::SetVirtualAxis("Vertical", 1);
    Run(1);
    EXPECT_LT(Distance(car.Position(), parked), 0.05f);
    EXPECT_GT(player->transform().position().z, standing.z + 1);
}

TEST_F(VehicleEntry, GettingOutPutsEverythingBackAndStandsThePlayerAtTheDoor) {
    MeshRenderer* hat = world.CreateObject("Hat", player)->AddComponent<MeshRenderer>();
    hat->SetEnabled(false);  // hidden by the game: getting out must not show it
    Run(0.1f);
    Tap("f");
    ASSERT_TRUE(entry->seated);
    // The car has turned and moved while the player was in it.
    car.root->transform().SetPosition({10, 0.85f, 5});
    car.root->transform().SetRotation(Quat::Euler(0, 90, 0));
    Run(0.1f);
    Tap("f");

    ExpectOnFoot();
    EXPECT_FALSE(hat->enabled());
    Vec3 door = car.seat->handleTrigger->transform().position();
    ExpectNear(player->transform().position(), door, 0.2f);
    EXPECT_NEAR(Dot(player->transform().forward(), car.root->transform().forward()), 1, 1e-3f);
    EXPECT_TRUE(car.figure->ActiveSelf());  // the car's own driver is back at the wheel
    EXPECT_TRUE(getIn->ActiveSelf());       // standing at the door again
    // Standing beside the car, not inside it: it lands on the ground.
    Run(1);
    EXPECT_TRUE(controller->isGrounded);
    EXPECT_NEAR(player->transform().position().y, 0, 0.1f);
}

TEST_F(VehicleEntry, RequestsAreRefusedAwayFromTheCarAndCountOnlyWhenTheyStart) {
    struct Row {
        const char* what;
        Mode mode;
        Vec3 from;   // where the request is made
        bool walkIn; // then the player is moved to the door with the request still up
    } rows[] = {
        {"key far away", Mode::Simple, {-12, 0, 0}, false},
        {"key held while coming near", Mode::Simple, {-12, 0, 0}, true},
        {"touch far away", Mode::Touch, {-12, 0, 0}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        input->controlMode = r.mode;
        player->transform().SetPosition(r.from);
        Run(0.1f);
        EXPECT_FALSE(getIn->ActiveSelf());
        if (r.mode == Mode::Touch) input->GetIn_OnTouch();
        else Key("f", true);
        Run(0.1f);
        EXPECT_FALSE(entry->seated);
        EXPECT_FALSE(kit::VehicleInputManager::drivingRequest);  // no driving controls with no car
        if (r.walkIn) {
            player->transform().SetPosition({-1.5f, 0, 0});
            Run(0.2f);
            EXPECT_FALSE(entry->seated);
            EXPECT_TRUE(getIn->ActiveSelf());
            Key("f", false);
            Run(1 / 60.f);
            Tap("f");
            EXPECT_TRUE(entry->seated);  // a fresh press does it
            Tap("f");
        }
        Key("f", false);
        Run(1 / 60.f);
        ExpectOnFoot();
    }
    EXPECT_FALSE(entry->TryGetIn());
}

TEST_F(VehicleEntry, TouchControlsAndTheToggleOperationGetInAndOut) {
    input->controlMode = Mode::Touch;
    Run(0.1f);
    input->GetIn_OnTouch();  // the get-in control
    Run(1 / 60.f);
    EXPECT_TRUE(entry->seated);
    input->GetOut_OnTouch();  // the get-out control
    Run(1 / 60.f);
    ExpectOnFoot();

    // A single button bound to Toggle; in touch mode it keeps the driving flag in step, so the
    // get-out control still works afterwards.
    EXPECT_EQ(Reflection::Send(*car.root, "Toggle", Arg{}), 1);
    EXPECT_TRUE(entry->seated);
    EXPECT_TRUE(kit::VehicleInputManager::drivingRequest);
    Run(0.1f);
    EXPECT_TRUE(entry->seated);
    input->GetOut_OnTouch();
    Run(1 / 60.f);
    ExpectOnFoot();
}

TEST_F(VehicleEntry, GettingOutNextToAnotherCarDoesNotGetStraightIntoIt) {
    auto other = Car("Other", {-3.4f, 0, 0}, Status::EmptyOff);  // its right side faces our door
    auto* otherEntry = other.root->AddComponent<kit::SimpleVehicleEntry>();
    other.seat->handleTrigger->transform().SetLocalPosition({1.5f, 0, 0});
    Run(0.1f);
    entry->GetIn();
    ASSERT_TRUE(entry->seated);
    Run(0.1f);
    Tap("f");
    EXPECT_FALSE(entry->seated);
    EXPECT_FALSE(otherEntry->seated);
    EXPECT_TRUE(otherEntry->PlayerNear());
    // The next press takes one seat, never both.
    Tap("f");
    EXPECT_NE(entry->seated, otherEntry->seated);
    EXPECT_EQ(player->Parent(), entry->seated ? car.sitPoint : other.sitPoint);
}
