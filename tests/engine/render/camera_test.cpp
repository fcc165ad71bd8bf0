/*
 * Pins down how a camera maps between world, viewport and screen space, and how cameras are
 * ordered and picked. Each test builds cameras through MakeCamera, sets their public fields, then
 * compares mapped points with values worked out by hand or sends points there and back. The screen
 * size set in SetUp feeds the aspect ratio and the pixel rectangle. Viewport x and y run 0..1
 * across the camera's own rect, and z is the distance along its view direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

// Tangent of half a 60 degree vertical field of view, which the cases expect of a camera left at
// its defaults: at depth 10 the view reaches 5.77 units up.
constexpr float kTan30 = 0.57735027f;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Input::SetScreenSize({1280, 720}); }
    // Input is static, so the screen size would otherwise carry over into later tests.
    void TearDown() override { Input::Reset(); }

    Camera* MakeCamera(Vec3 pos, Vec3 euler = {}, std::string name = "cam") {
        GameObject* o = world.CreateObject(std::move(name));
        o->transform().SetLocalPosition(pos);
        o->transform().SetLocalEulerAngles(euler);
        return o->AddComponent<Camera>();
    }

    // Fresh for each test; the last one counts on Camera::main() being null before it makes a
    // camera.
    World world;
};

void ExpectNear(Vec3 got, Vec3 want, const std::string& what) {
    // Pixels pass through here as well: near 640 neighbouring floats lie about 6e-5 apart, so 1e-4
    // leaves room for one rounding step.
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

}  // namespace

TEST_F(CameraTest, WorldToViewportPointAtEdgesAndCentre) {
    struct Case {
        const char* what;
        bool ortho;
        Rect rect;
        Vec3 world;  // camera at the origin looking along +Z
        Vec3 viewport;
    };
    // Width over height of the area drawn to. At depth 10 the right edge lies at 10 * 0.577 *
    // 1.778 = 10.26, or 5.13 for the half-width rect; halving both sides keeps the full ratio. The
    // orthographic cases expect a default half height of 5, so their edge is at 8.89 whatever the
    // depth.
    const float full = 1280.f / 720.f, half = 640.f / 720.f;
    const Case cases[] = {
        {"perspective centre", false, {0, 0, 1, 1}, {0, 0, 10}, {0.5f, 0.5f, 10}},
        {"perspective right edge", false, {0, 0, 1, 1}, {10 * kTan30 * full, 0, 10}, {1, 0.5f, 10}},
        {"perspective left edge", false, {0, 0, 1, 1}, {-10 * kTan30 * full, 0, 10}, {0, 0.5f, 10}},
        {"perspective top edge", false, {0, 0, 1, 1}, {0, 4 * kTan30, 4}, {0.5f, 1, 4}},
        {"perspective half-width rect, right edge", false, {0.5f, 0, 0.5f, 1}, {10 * kTan30 * half, 0, 10}, {1, 0.5f, 10}},
        {"perspective half-width rect, left edge", false, {0.5f, 0, 0.5f, 1}, {-10 * kTan30 * half, 0, 10}, {0, 0.5f, 10}},
        {"orthographic centre", true, {0, 0, 1, 1}, {0, 0, 3}, {0.5f, 0.5f, 3}},
        {"orthographic right edge", true, {0, 0, 1, 1}, {5 * full, 0, 50}, {1, 0.5f, 50}},
        {"orthographic left edge", true, {0, 0, 1, 1}, {-5 * full, 0, 7}, {0, 0.5f, 7}},
        {"orthographic bottom edge", true, {0, 0, 1, 1}, {0, -5, 7}, {0.5f, 0, 7}},
        {"orthographic quarter rect, right edge", true, {0.25f, 0.5f, 0.5f, 0.5f}, {5 * full, 0, 2}, {1, 0.5f, 2}},
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera({});
        cam->orthographic = c.ortho;
        cam->rect = c.rect;
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport, c.what);
    }
}

TEST_F(CameraTest, MovedAndTurnedCameraKeepsRightOnTheRight) {
    // Turned to look along +X: the camera's right is -Z, its depth runs along +X.
    Camera* cam = MakeCamera({2, 1, 0}, {0, 90, 0});
    ExpectNear(cam->WorldToViewportPoint({12, 1, 0}), {0.5f, 0.5f, 10}, "ahead");
    EXPECT_GT(cam->WorldToViewportPoint({12, 1, -3}).x, 0.5f);
    EXPECT_GT(cam->WorldToViewportPoint({12, 4, 0}).y, 0.5f);
    EXPECT_LT(cam->WorldToViewportPoint({-5, 1, 0}).z, 0) << "behind the camera";
}

TEST_F(CameraTest, ScreenPointsArePixelsFromTheBottomLeft) {
    Camera* cam = MakeCamera({});
    cam->rect = {0.25f, 0.5f, 0.5f, 0.5f};
    Rect px = cam->PixelRect();
    // 0.25 * 1280 = 320 and 0.5 * 720 = 360 give the corner; the centre is 320 + 640 / 2 = 640
    // across and 360 + 360 / 2 = 540 up.
    EXPECT_EQ(px, (Rect{320, 360, 640, 360}));
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {640, 540, 10}, "centre of the rect");
    ExpectNear(cam->ViewportToScreenPoint({0, 0, 1}), {320, 360, 1}, "rect corner");
    // A rect hanging off the screen is clipped to it.
    cam->rect = {0.8f, -0.5f, 0.5f, 1};
    // 0.8 + 0.5 passes the right edge, leaving 0.2 * 1280 = 256 pixels; the lower half falls below
    // the screen, leaving 360.
    EXPECT_EQ(cam->PixelRect(), (Rect{1024, 0, 256, 360}));
}

TEST_F(CameraTest, ViewportAndWorldRoundTripAndRays) {
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera({3, 2, -5}, {20, 35, 0});
        cam->orthographic = ortho;
        cam->rect = {0.1f, 0.2f, 0.6f, 0.7f};
        for (Vec3 p : {Vec3{3, 2, 5}, Vec3{8, -1, 9}, Vec3{0, 6, 30}}) {
            // The viewport z keeps the depth, without which the way back could not tell points on
            // one ray apart.
            Vec3 v = cam->WorldToViewportPoint(p);
            ExpectNear(cam->ViewportToWorldPoint(v), p, ortho ? "ortho round trip" : "perspective round trip");
            ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, "screen round trip");
        }
        Ray centre = cam->ViewportPointToRay({0.5f, 0.5f, 0});
        ExpectNear(centre.direction, cam->transform().forward(), "centre ray runs along forward");
        Ray corner = cam->ViewportPointToRay({1, 1, 0});
        Vec3 onRay = corner.GetPoint(20);
        Vec3 v = cam->WorldToViewportPoint(onRay);
        EXPECT_NEAR(v.x, 1, 1e-3f);
        EXPECT_NEAR(v.y, 1, 1e-3f);
    }
}

TEST_F(CameraTest, MatricesAgreeWithViewportMapping) {
    // The GPU path (projection * view) must land points where WorldToViewportPoint says.
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera({1, 3, -8}, {15, -20, 0});
        cam->orthographic = ortho;
        cam->rect = {0, 0, 0.5f, 1};
        cam->nearClipPlane = 0.5f;
        cam->farClipPlane = 200;
        Mat4 vp = cam->ProjectionMatrix() * cam->ViewMatrix();
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{4, 5, 10}, Vec3{-3, 1, 40}}) {
            // MultiplyPoint must divide by w for perspective to agree. Viewport 0..1 becomes
            // -1..1, so 0.75 turns into 0.5.
            Vec3 ndc = vp.MultiplyPoint(p);
            Vec3 v = cam->WorldToViewportPoint(p);
            EXPECT_NEAR(ndc.x, v.x * 2 - 1, 1e-4f);
            EXPECT_NEAR(ndc.y, v.y * 2 - 1, 1e-4f);
        }
        // Depth runs -1 at the near plane to +1 at the far plane.
        Vec3 f = cam->transform().forward(), o = cam->transform().position();
        // 0.5 and 200 repeat the clip planes set above and must change with them.
        EXPECT_NEAR(vp.MultiplyPoint(o + f * 0.5f).z, -1, 1e-4f);
        EXPECT_NEAR(vp.MultiplyPoint(o + f * 200.f).z, 1, 1e-3f);
    }
}

TEST_F(CameraTest, EnabledCamerasComeInDepthOrderThenCreationOrder) {
    Camera* a = MakeCamera({}, {}, "a");
    Camera* b = MakeCamera({}, {}, "b");
    Camera* c = MakeCamera({}, {}, "c");
    Camera* d = MakeCamera({}, {}, "d");
    a->depth = 2;
    b->depth = -1;
    c->depth = 2;
    d->depth = 0;
    EXPECT_EQ(Camera::AllEnabled(), (std::vector<Camera*>{b, d, a, c}));
    d->SetEnabled(false);
    a->gameObject().SetActive(false);
    EXPECT_EQ(Camera::AllEnabled(), (std::vector<Camera*>{b, c}));
    a->gameObject().SetActive(true);
    // The list is read after a frame has run, so the test does not ask that c vanish the moment
    // Destroy returns.
    engine::Destroy(&c->gameObject());
    world.Frame(1 / 60.f);
    EXPECT_EQ(Camera::AllEnabled(), (std::vector<Camera*>{b, a}));
}

TEST_F(CameraTest, MainIsTheFirstTaggedCameraElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({}, {}, "first");
    Camera* tagged = MakeCamera({}, {}, "tagged");
    Camera* alsoTagged = MakeCamera({}, {}, "also tagged");
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject().tag = "MainCamera";
    alsoTagged->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    // Disabling the component and deactivating the object both take a tagged camera out of the
    // choice; with none left, the untagged one is picked again.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), alsoTagged);
    alsoTagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), first);
}
