// The map camera in its fixture scene: where it hangs, panning from the map axes and the map
// stick, smoothing, show / close / re-centre, and the zoom counter at and past its limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "game/cameras/map_camera.h"
#include "tests/support/test_world.h"

using engine::Input;
using engine::Vec3;
using game::MapCamera;

namespace {

constexpr Vec3 kPlayer{100, 0, 40};

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct MapCameraTest : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;

    void Boot(float startSize = 20) {
        t.reset();  // close the old world first: closing turns stderr logging back on
        t = std::make_unique<test::TestWorld>("cameras_map");
        cam().orthographicSize = startSize;  // before the first frame: start-up reads it
        t->Frames(1);
    }
    void TearDown() override {
        t.reset();
        engine::Time::timeScale = 1;
    }
    MapCamera& map() { return *t->Find("Player/MapCamera")->GetComponent<MapCamera>(); }
    engine::Camera& cam() { return *t->Find("Player/MapCamera")->GetComponent<engine::Camera>(); }
    Vec3 Local() { return t->Find("Player/MapCamera")->transform().localPosition(); }
    void Pan(float mapX, float mapY, int frames) {
        Input::SetVirtualAxis("Map X", mapX);
        Input::SetVirtualAxis("Map Y", mapY);
        t->Frames(frames);
        Input::SetVirtualAxis("Map X", 0);
        Input::SetVirtualAxis("Map Y", 0);
    }
};

TEST_F(MapCameraTest, StartsFiftyAboveItsParentWithTheScenesSizeAndStaysOffUntilShown) {
    Boot(20);
    ExpectNear(Local(), {0, 50, 0});
    ExpectNear(t->Find("Player/MapCamera")->transform().position(), kPlayer + Vec3{0, 50, 0});
    EXPECT_FLOAT_EQ(map().zoomCurretnValue, 20);
    EXPECT_FALSE(cam().enabled());
    EXPECT_TRUE(t->Click("Canvas/Map"));
    EXPECT_TRUE(cam().enabled());
    EXPECT_TRUE(t->Click("Canvas/Close"));
    EXPECT_FALSE(cam().enabled());
}

TEST_F(MapCameraTest, MapXPansAgainstTheParentsZAndMapYAlongItsX) {
    struct Case {
        const char* name;
        float mapX, mapY;
        int frames;
        bool shown;
        Vec3 local;  // sensitivity 0.5 per frame
    } cases[] = {
        {"right", 1, 0, 3, true, {0, 50, -1.5f}},
        {"up", 0, 1, 2, true, {1, 50, 0}},
        {"down left", -1, -1, 4, true, {-2, 50, 2}},
        {"half a push", 0.5f, 0, 4, true, {0, 50, -1}},
        {"hidden map pans too", 1, -1, 2, false, {-1, 50, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        if (c.shown) map().ShowMap();
        Pan(c.mapX, c.mapY, c.frames);
        EXPECT_FLOAT_EQ(map().x, c.mapX * 0.5f * c.frames);
        EXPECT_FLOAT_EQ(map().y, c.mapY * 0.5f * c.frames);
        ExpectNear(map().newPosition, c.local);
        ExpectNear(Local(), c.local);
        t->Frames(3);  // let go: it stays where the pan left it
        ExpectNear(Local(), c.local);
    }
}

// The stick feeds the map axes; with the map camera turned as in the scene the view moves the
// way the stick is pushed, so the player drifts the other way across the map.
TEST_F(MapCameraTest, TheMapStickMovesTheViewTheWayItIsPushed) {
    struct Case {
        const char* name;
        float dx, dy;                // finger drag in window pixels (y down)
        float viewportX, viewportY;  // side of the map centre the player ends on (0: centred)
    } cases[] = {
        {"right", 300, 0, -1, 0},
        {"left", -300, 0, 1, 0},
        {"up", 0, -300, 0, -1},
        {"down", 0, 300, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        ASSERT_TRUE(t->Click("Canvas/Map"));
        engine::Vec3 centred = cam().WorldToViewportPoint(kPlayer);
        EXPECT_NEAR(centred.x, 0.5f, 1e-4f);
        EXPECT_NEAR(centred.y, 0.5f, 1e-4f);
        engine::Vec2 at = t->world().GetSystem<engine::UiSystem>()->ScreenPointOf(t->Find("Canvas/MapStick"));
        t->runtime().Step([at] {
            Input::PointerMove(at);
            Input::PointerButton(0, true);
        });
        for (int i = 0; i < 20; ++i) t->runtime().Step([&] { Input::PointerMove({at.x + c.dx, at.y + c.dy}); });
        t->runtime().Step([] { Input::PointerButton(0, false); });
        engine::Vec3 seen = cam().WorldToViewportPoint(kPlayer);
        auto expectSide = [](float at, float side) {
            if (side == 0)
                EXPECT_NEAR(at, 0.5f, 1e-4f);
            else
                EXPECT_GT((at - 0.5f) * side, 0.05f) << at;
        };
        expectSide(seen.x, c.viewportX);
        expectSide(seen.y, c.viewportY);
    }
}

// A fixed share of the remaining way per frame, whatever the frame time or time scale.
TEST_F(MapCameraTest, SmoothingCoversTheSameSharePerFrameAtAnyTimeScale) {
    for (float scale : {1.f, 0.01f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        Boot();
        map().smooth = true;
        engine::Time::timeScale = scale;
        Pan(0, 1, 1);  // heading for (0.5, 50, 0)
        ExpectNear(Local(), {0.125f, 50, 0});
        t->Frames(1);
        ExpectNear(Local(), {0.21875f, 50, 0});
        t->Frames(200);
        ExpectNear(Local(), {0.5f, 50, 0});
    }
}

TEST_F(MapCameraTest, ShowingTheMapOrLocatingThePlayerCentresOnThePlayer) {
    struct Case {
        const char* name;
        const char* button;
        bool closeFirst;
        bool shownAfter;
    } cases[] = {
        {"show after a pan and a close", "Canvas/Map", true, true},
        {"locate while shown", "Canvas/Locate", false, true},
        {"locate while hidden", "Canvas/Locate", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        ASSERT_TRUE(t->Click("Canvas/Map"));
        Pan(1, 1, 10);
        if (c.closeFirst) {
            ASSERT_TRUE(t->Click("Canvas/Close"));
        }
        Pan(-1, 1, 4);  // panning goes on while the map is closed
        EXPECT_NE(map().x, 0);
        ASSERT_TRUE(t->Click(c.button));
        t->Frames(1);
        EXPECT_EQ(map().x, 0);
        EXPECT_EQ(map().y, 0);
        EXPECT_EQ(cam().enabled(), c.shownAfter);
        ExpectNear(t->Find("Player/MapCamera")->transform().position(), kPlayer + Vec3{0, 50, 0});
        Vec3 seen = cam().WorldToViewportPoint(kPlayer);
        EXPECT_NEAR(seen.x, 0.5f, 1e-4f);
        EXPECT_NEAR(seen.y, 0.5f, 1e-4f);
    }
}

// "+" is ZoomIn (a larger size, more of the city), "-" ZoomOut. The size follows the counter
// only between 5 and 50 (exclusive); presses past a limit must be undone before it moves again.
TEST_F(MapCameraTest, ZoomStepsTheSizeWithinItsLimitsWhileTheCounterKeepsCounting) {
    struct Case {
        float start;
        const char* presses;
        float size, counter;
    } cases[] = {
        {20, "+", 21, 21},
        {20, "--", 18, 18},
        {20, "+-+", 21, 21},
        {48, "+", 49, 49},
        {49, "+", 49, 50},
        {49, "+-", 49, 49},
        {49, "++-", 49, 50},
        {49, "++--", 49, 49},
        {49, "++---", 48, 48},
        {6, "-", 6, 5},
        {6, "-+", 6, 6},
        {6, "--+", 6, 5},
        {6, "--+++", 7, 7},
        {7.5f, "---", 5.5f, 4.5f},
        {7.5f, "---+", 5.5f, 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + c.presses);
        Boot(c.start);
        for (const char* p = c.presses; *p; ++p) ASSERT_TRUE(t->Click(*p == '+' ? "Canvas/ZoomIn" : "Canvas/ZoomOut"));
        EXPECT_FLOAT_EQ(cam().orthographicSize, c.size);
        EXPECT_FLOAT_EQ(map().zoomCurretnValue, c.counter);
    }
}

TEST_F(MapCameraTest, WithoutAMapCameraItSaysSoAndTheButtonsOnlyCount) {
    Boot();
    auto* bare = t->world().CreateObject("Bare")->AddComponent<MapCamera>();
    t->Frames(1);
    EXPECT_TRUE(t->log().Has("MapCamera on Bare: no map camera set"));
    bare->ShowMap();
    bare->ZoomIn();
    bare->ZoomIn();
    bare->CloseMap();
    EXPECT_FLOAT_EQ(bare->zoomCurretnValue, 2);
    ExpectNear(bare->transform().localPosition(), {0, 50, 0});
    EXPECT_FLOAT_EQ(cam().orthographicSize, 20);  // the scene's map is untouched
}

}  // namespace
