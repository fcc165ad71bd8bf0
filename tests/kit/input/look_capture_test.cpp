#include "kit/input/look_capture.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "kit/character/third_person_camera.h"
#include "kit/vehicle/vehicle_camera.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// In play follows the live cameras even though they are kept between frames rather than
// looked for: cameras that come, go, lock, or vanish with a reloaded scene.
TEST(LookCapture, InPlayFollowsTheCamerasItKeeps) {
    test::TestWorld t;
    World& w = t.world();
    EXPECT_FALSE(kit::LookCapture::InPlay(w)) << "no camera yet";

    auto* cam = w.CreateObject("Main Camera")->AddComponent<kit::ThirdPersonCamera>();
    EXPECT_TRUE(kit::LookCapture::InPlay(w)) << "a camera added after the first question counts";
    cam->lockInput = true;
    EXPECT_FALSE(kit::LookCapture::InPlay(w)) << "a locked camera takes no look";
    cam->lockInput = false;
    cam->gameObject().SetActive(false);
    EXPECT_FALSE(kit::LookCapture::InPlay(w)) << "an inactive camera is not live";
    cam->gameObject().SetActive(true);
    EXPECT_TRUE(kit::LookCapture::InPlay(w));

    w.Destroy(&cam->gameObject());
    t.Frames(1);
    EXPECT_FALSE(kit::LookCapture::InPlay(w)) << "a destroyed camera is not kept alive";

    // At the wheel the vehicle's camera is live; a scene reload takes it away again.
    GameObject* car = w.CreateObject("Car Camera");
    car->AddComponent<kit::VehicleCamera>();
    EXPECT_TRUE(kit::LookCapture::InPlay(w));
    w.DestroyScene();
    EXPECT_FALSE(kit::LookCapture::InPlay(w)) << "nothing survives a reload";
    w.CreateObject("New Camera")->AddComponent<kit::ThirdPersonCamera>();
    EXPECT_TRUE(kit::LookCapture::InPlay(w)) << "the new scene's camera is found";

    Time::timeScale = 0;
    EXPECT_FALSE(kit::LookCapture::InPlay(w)) << "paused";
    Time::timeScale = 1;
}

// Another world (a test after a test, a fresh runtime) never sees the last one's cameras.
TEST(LookCapture, AFreshWorldStartsWithoutTheOldCameras) {
    {
        test::TestWorld t;
        t.world().CreateObject("cam")->AddComponent<kit::ThirdPersonCamera>();
        EXPECT_TRUE(kit::LookCapture::InPlay(t.world()));
    }
    test::TestWorld t;
    EXPECT_FALSE(kit::LookCapture::InPlay(t.world()));
}

}  // namespace
