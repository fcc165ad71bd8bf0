/*
 * Builds a small scene in code (a camera, a target and a canvas with an arrow and a marker) and
 * checks what the distance readout shows for a target on and off the screen. The fixture wires the
 * readout to these objects and runs one frame while no target is set. Each test then assigns or
 * moves the target, steps the world, and reads the result from active flags, texts and positions,
 * so a move only counts once a frame has followed it.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/cameras/intelligent_distance_calculator.h"
#include "tests/support/test_world.h"

using namespace engine;
using game::IntelligentDistanceCalculator;

namespace {

struct ReadoutFixture : ::testing::Test {
    test::TestWorld t;
    IntelligentDistanceCalculator* r = nullptr;
    GameObject *cam, *target, *arrow;
    Image *arrowImage, *marker;
    Text *arrowText, *markerText;

    void SetUp() override {
        cam = t.world().CreateObject("Camera");
        cam->AddComponent<Camera>()->fieldOfView = 60;
        target = t.world().CreateObject("Target");
        GameObject* canvas = t.world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        auto ui = [&](const char* name) {
            GameObject* o = t.world().CreateObject(name, canvas);
            o->AddComponent<RectTransform>();
            return o;
        };
        arrow = ui("Arrow");
        arrowImage = ui("ArrowImage")->AddComponent<Image>();
        marker = ui("Marker")->AddComponent<Image>();
        arrowText = ui("ArrowText")->AddComponent<Text>();
        markerText = ui("MarkerText")->AddComponent<Text>();
        r = t.world().CreateObject("Readout")->AddComponent<IntelligentDistanceCalculator>();
        r->playerCamera = cam;
        r->arrow2D_Object = arrow;
        r->arrowImage = arrowImage;
        r->destinatonImage = marker;
        r->distanceWithArrow_Text = arrowText;
        r->distanceOnDestination_Text = markerText;
        t.Frames(1);
    }
    // Places the target at viewport x (0..1, centre row) at depth z.
    void AtViewport(float x, float z) {
        target->transform().SetPosition(cam->GetComponent<Camera>()->ViewportToWorldPoint({x, 0.5f, z}));
    }
    // Both halves must hold: a marker and an arrow image shown together do not count as on screen.
    bool OnScreen() const { return marker->gameObject().ActiveSelf() && !arrowImage->gameObject().ActiveSelf(); }
};

}  // namespace

// "keep" is a sentinel: it survives only if the readout writes no arrow text while it has no
// target.
TEST_F(ReadoutFixture, IdleWithoutTarget) {
    arrowText->text = "keep";
    t.Frames(2);
    EXPECT_EQ(arrowText->text, "keep");
    EXPECT_EQ(r->totalDistance, 0);
}

TEST_F(ReadoutFixture, EdgesAndDepthDecideOnOrOffScreen) {
    r->targetDestination = target;
    // Viewport x of exactly 0 and 1 still counts as on screen. At the centre column depth alone
    // decides: 0.5 is too close, 1.2 is enough.
    struct Case {
        float x, z;
        bool onScreen;
    } cases[] = {{0.f, 10, true}, {1.f, 10, true}, {0.5f, 10, true}, {-0.05f, 10, false}, {1.05f, 10, false},
                 {0.5f, 0.5f, false}, {0.5f, 1.2f, true}};
    for (const Case& c : cases) {
        AtViewport(c.x, c.z);
        t.Frames(1);
        EXPECT_EQ(OnScreen(), c.onScreen) << "x " << c.x << " z " << c.z;
        EXPECT_EQ(arrowText->gameObject().ActiveSelf(), !c.onScreen);
    }
}

TEST_F(ReadoutFixture, DistanceTextsAndMarkerPlacement) {
    r->targetDestination = target;
    struct Case {
        // The target lies on the camera's axis, so the distance is simply its z. Halves round to
        // the even number: 2.5 gives "2m", 3.5 gives "4m", 12.5 gives "12m". At 2.6 ahead the
        // marker text is a single blank although the distance would round to 3.
        float distance;
        bool ahead;
        const char* text;
    } cases[] = {{2.6f, true, " "}, {3.0f, true, "3m"}, {12.4f, true, "12m"},
                 {2.5f, false, "2m"}, {3.5f, false, "4m"}, {12.5f, false, "12m"}};
    for (const Case& c : cases) {
        target->transform().SetPosition(c.ahead ? Vec3{0, 0, c.distance} : Vec3{0, 0, -c.distance});
        t.Frames(1);
        EXPECT_EQ(c.ahead ? markerText->text : arrowText->text, c.text) << c.distance;
    }
    // Behind the camera: the arrow turns by atan2(x, z - 3) and the marker sits 50 px above.
    target->transform().SetPosition({0, 0, -5});
    t.Frames(1);
    // With x 0 and z -5 this is atan2(0, -8), a half turn.
    EXPECT_NEAR(arrow->transform().localEulerAngles().z, 180, 0.1);
    target->transform().SetPosition({0, 0, 10});
    t.Frames(2);
    Vec3 screen = cam->GetComponent<Camera>()->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(r->destinationPosition.x, screen.x, 0.5);
    Canvas* canvas = Canvas::Of(marker->gameObject());
    // The 50 is added while y still grows upwards; the subtraction from the screen height then
    // flips it to the downward y used here for the canvas.
    Vec2 expect = canvas->ScreenToCanvas({screen.x, Camera::ScreenSize().y - (screen.y + 50)});
    Vec2 got = marker->GetComponent<RectTransform>()->WorldCenter();
    EXPECT_NEAR(got.x, expect.x, 1);
    EXPECT_NEAR(got.y, expect.y, 1);
}
