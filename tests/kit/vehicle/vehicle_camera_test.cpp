/*
 * Runs the vehicle camera and its manager through simulated frames and checks which camera is
 * live, where it sits and how it gets there. MakeCameras builds a player rig and a vehicle rig,
 * each with its own camera and listener, and gives both to a manager. A car from the fixture
 * becomes the target through SetVehicleCamera, which brings the seat's distance, height, angle and
 * fixed views along to the follow camera. Expected poses are worked out from the car's position at
 * the time of the check, since physics may move the body between frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/render/camera.h"
#include "kit/vehicle/vehicle_camera.h"
#include "kit/vehicle/vehicle_camera_manager.h"
#include "tests/kit/vehicle/vehicle_fixture.h"

using namespace engine;
using namespace vehicletest;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Measures heading in degrees from the forward vector, so pitch does not disturb it: forward (0,
// 0, 1) gives 0 and (1, 0, 0) gives 90. The result wraps at 180.
float YawOf(const GameObject* o) {
    Vec3 f = o->transform().forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

struct Cameras {
    GameObject* player = nullptr;
    Camera* playerCamera = nullptr;
    GameObject* vehicle = nullptr;
    kit::VehicleCamera* follow = nullptr;
    Camera* vehicleCamera = nullptr;
    AudioListener* listener = nullptr;
    kit::VehicleCameraManager* manager = nullptr;
};

}  // namespace

class VehicleCameras : public VehicleFixture {
protected:
    // The manager's object is inactive while its two handles are filled in, so the component wakes
    // with both cameras already known. Activating it first would wake it with empty handles.
    Cameras MakeCameras() {
        Cameras c;
        c.player = world.CreateObject("PlayerCamera");
        c.playerCamera = c.player->AddComponent<Camera>();
        c.player->AddComponent<AudioListener>();
        c.vehicle = world.CreateObject("VehicleCamera");
        c.vehicleCamera = c.vehicle->AddComponent<Camera>();
        c.listener = c.vehicle->AddComponent<AudioListener>();
        c.follow = c.vehicle->AddComponent<kit::VehicleCamera>();
        GameObject* m = world.CreateObject("Cameras");
        m->SetActive(false);
        c.manager = m->AddComponent<kit::VehicleCameraManager>();
        c.manager->playerCamera.Reset(c.player);
        c.manager->vehicleCamera.Reset(c.follow);
        m->SetActive(true);
        return c;
    }
};

TEST_F(VehicleCameras, ManagerSwitchesBetweenThePlayerAndTheVehicleCamera) {
    Cameras c = MakeCameras();
    auto car = Car("Car", {0, 0, 0});
    car.root->transform().SetRotation(Quat::Euler(0, 90, 0));
    car.seat->cameraDistance = 8;
    car.seat->cameraHeight = 3;
    car.seat->cameraAngle = 15;
    GameObject* bonnet = world.CreateObject("Bonnet", car.root);
    car.seat->cameraViews.emplace_back(bonnet);
    Run(1 / 60.f);
    // The scene starts on foot.
    EXPECT_TRUE(c.player->ActiveSelf());
    EXPECT_FALSE(c.follow->enabled());
    EXPECT_FALSE(c.vehicleCamera->enabled());
    EXPECT_FALSE(c.listener->enabled());
    EXPECT_EQ(Camera::main(), c.playerCamera);
    EXPECT_FALSE(c.manager->IsVehicleView());

    // No frame runs between this call and the checks below, so the switch has to take effect
    // inside the call itself.
    EXPECT_EQ(Reflection::Send(c.manager->gameObject(), "SetVehicleCamera", Arg::Of(car.root)), 1);
    EXPECT_FALSE(c.player->ActiveSelf());
    EXPECT_TRUE(c.follow->enabled());
    EXPECT_TRUE(c.vehicleCamera->enabled());
    EXPECT_TRUE(c.listener->enabled());
    EXPECT_EQ(Camera::main(), c.vehicleCamera);
    EXPECT_TRUE(c.manager->IsVehicleView());
    EXPECT_EQ(c.follow->target.Get(), car.root);
    // The car's own settings came along, and the camera is behind it at once.
    EXPECT_EQ(c.follow->distance, 8);
    EXPECT_EQ(c.follow->height, 3);
    EXPECT_EQ(c.follow->angle, 15);
    ASSERT_EQ(c.follow->views.size(), 1u);
    EXPECT_EQ(c.follow->views[0].Get(), bonnet);
    Vec3 carAt = car.Position();
    // With a yaw of 90 the car faces +x, so 8 m behind it is -8 on x and nothing on z; the height
    // of 3 goes straight onto y.
    ExpectNear(c.vehicle->transform().position(), carAt + Vec3{-8, 3, 0}, 0.01f);
    EXPECT_NEAR(YawOf(c.vehicle), 90, 0.1f);
    EXPECT_NEAR(c.vehicle->transform().eulerAngles().x, 15, 0.1f);

    EXPECT_EQ(Reflection::Send(c.manager->gameObject(), "SetPlayerCamera", {}), 1);
    EXPECT_TRUE(c.player->ActiveSelf());
    EXPECT_FALSE(c.follow->enabled());
    EXPECT_FALSE(c.vehicleCamera->enabled());
    EXPECT_FALSE(c.listener->enabled());
    EXPECT_EQ(Camera::main(), c.playerCamera);
    EXPECT_EQ(kit::VehicleCameraManager::Current(), c.manager);
}

// Sets the vehicle view every frame, as an entry sequence does while the player sits.
class KeepsDriving : public Component {
public:
    kit::VehicleCameraManager* manager = nullptr;
    GameObject* car = nullptr;
    // Repeating the call with the same car must not restart the view: if each call placed the
    // camera behind the car afresh, the swing tested below would become a jump.
    void Update() override { manager->SetVehicleCamera(car); }
};

TEST_F(VehicleCameras, ChaseViewSwingsRoundBehindATurningCar) {
    Cameras c = MakeCameras();
    auto car = Car("Car", {0, 0, -100}, Status::EmptyOff);
    Run(0.5f);
    auto* keep = world.CreateObject("Driving")->AddComponent<KeepsDriving>();
    keep->manager = c.manager;
    keep->car = car.root;
    Run(1 / 60.f);
    EXPECT_NEAR(YawOf(c.vehicle), 0, 0.1f);
    car.root->transform().SetRotation(Quat::Euler(0, 90, 0));
    Run(1 / 60.f);
    float afterOne = YawOf(c.vehicle);
    // One frame after a 90 degree turn the camera must have moved by more than 1 degree but less
    // than 20, which rules out both a stuck view and a snap.
    EXPECT_GT(afterOne, 1);
    EXPECT_LT(afterOne, 20);  // it swings, it does not jump
    Run(2);
    EXPECT_NEAR(YawOf(c.vehicle), 90, 1);
    Vec3 carAt = car.Position();
    Vec3 back = c.vehicle->transform().position() - carAt;
    EXPECT_NEAR(back.y, c.follow->height, 0.01f);
    EXPECT_NEAR(std::sqrt(back.x * back.x + back.z * back.z), c.follow->distance, 0.01f);
    // The two checks above put the camera on a circle round the car, and this one fixes where on
    // it. At the default distance of 6, x must be below -5.8, which is within about 15 degrees of
    // straight behind.
    EXPECT_LT(back.x, -c.follow->distance + 0.2f);
}

TEST_F(VehicleCameras, SwitchViewStepsThroughTheFixedViewsAndBack) {
    Cameras c = MakeCameras();
    auto car = Car("Car", {0, 0, -100}, Status::EmptyOff);
    GameObject* bonnet = world.CreateObject("Bonnet", car.root);
    bonnet->transform().SetLocalPosition({0, 1, 1.5f});
    GameObject* cockpit = world.CreateObject("Cockpit", car.root);
    cockpit->transform().SetLocalPosition({-0.4f, 1.2f, 0});
    cockpit->transform().SetLocalRotation(Quat::Euler(5, 0, 0));
    car.seat->cameraViews = {bonnet, cockpit};
    Run(0.2f);
    c.manager->SetVehicleCamera(car.root);
    Run(1 / 60.f);
    // View 0 is the chase view and view n is entry n - 1 of the seat's list. With two entries the
    // cycle is 1, 2, 0, and the fourth step shows that it starts over.
    struct Step {
        int view;
        GameObject* at;  // nullptr: the chase view
    } steps[] = {{1, bonnet}, {2, cockpit}, {0, nullptr}, {1, bonnet}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.view);
        Reflection::Send(*c.vehicle, "SwitchView", {});
        Run(1 / 60.f);
        EXPECT_EQ(c.follow->view, s.view);
        if (s.at) {
            ExpectNear(c.vehicle->transform().position(), s.at->transform().position(), 1e-4f);
            EXPECT_LT(Angle(c.vehicle->transform().rotation(), s.at->transform().rotation()), 0.1f);
        } else {
            // The seat's camera fields are left alone here, so this also pins the defaults: 6 m
            // behind and 2 m up for a car facing +z.
            ExpectNear(c.vehicle->transform().position(), car.Position() + Vec3{0, 2, -6}, 0.01f);
        }
    }
    // The desktop key does the same.
    Key("c", true);
    Run(1 / 60.f);
    EXPECT_EQ(c.follow->view, 2);
    Run(0.5f);  // held, it switches once
    EXPECT_EQ(c.follow->view, 2);
    // A view that goes away falls back to the chase view.
    Destroy(cockpit);
    // The destroyed cockpit is the view on show at this point, so the camera has to notice that
    // its mount has gone and not keep index 2.
    Run(2 / 60.f);
    EXPECT_EQ(c.follow->view, 0);
}

// Backed up against a building, the chase view stays on the car's side of the wall in every
// frame, and swings back out to its distance once the car drives clear.
TEST_F(VehicleCameras, ChaseViewNeverGoesThroughAWall) {
    Cameras c = MakeCameras();
    auto car = Car("Car", {0, 0, 0});
    car.seat->cameraDistance = 7;
    car.seat->cameraHeight = 2.5f;
    car.seat->cameraAngle = 12;
    GameObject* wall = world.CreateObject("Wall");
    wall->transform().SetPosition({0, 5, -4});  // its face 3.5 m behind the car's centre
    wall->AddComponent<BoxCollider>()->SetSize({30, 10, 1});
    Run(0.5f);
    c.manager->SetVehicleCamera(car.root);
    for (int i = 0; i < 30; ++i) {
        Run(1 / 60.f);
        // The wall's near face is at z -3.5, so the camera must keep 0.2 m in front of it.
        // Unobstructed, a distance of 7 would put it near z -7, beyond the wall. Checking each
        // frame catches a brief pass through it.
        ASSERT_GT(c.vehicle->transform().position().z, -3.5f + 0.2f) << "frame " << i;
    }
    EXPECT_LT(Distance(c.vehicle->transform().position(), car.Position()), 3.6f);
    // Drive away from it: the camera goes back to the full distance behind.
    Key("w", true);
    Run(3);
    Key("w", false);
    Key("s", true);
    Run(1.5f);
    Key("s", false);
    Run(1.5f);
    // Straight-line distance from the car to the unobstructed camera: the root of 49 + 6.25, about
    // 7.43 m. The car has to be past z 12 by now, which leaves the camera near z 5, well clear of
    // the wall.
    float full = std::sqrt(7.f * 7.f + 2.5f * 2.5f);
    EXPECT_GT(car.Position().z, 12);
    EXPECT_NEAR(Distance(c.vehicle->transform().position(), car.Position()), full, 0.1f);
}
