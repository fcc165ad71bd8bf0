/*
 * Plays a finger on an on-screen stick and checks the input axes it feeds, where its knob is drawn
 * and which edge callbacks it fires. Tests name points in canvas units; the fixture turns them
 * into window pixels, feeds them to Input as pointer events and runs a frame. Results are mostly
 * read back through the named axes, as a game would read them. Input is shared global state, so
 * the fixture resets it before and after each test. Most expected values follow from the pad's
 * half width of 150, which is a full push.
 */
#include "kit/input/joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// Records what the stick's edge calls, in order: true for onEdge, false for onOffEdge.
class EdgeProbe : public Component {
public:
    // One sign per call keeps both order and number: "+-+-" is two separate trips to the edge.
    std::string calls;
    void Set(bool on) { calls += on ? "+" : "-"; }
};

// Makes Set reachable by name, which is how the bindings in the edge test call it.
SKY_COMPONENT(EdgeProbe) { b.Op("Set", &EdgeProbe::Set); }

// A stick whose 300x300 pad sits at (100, 100) from the canvas's bottom-left: centre (250, 250).
struct Joystick : ::testing::Test {
    UiSystem ui;  // outlives the world
    World world;
    GameObject* canvas = nullptr;
    GameObject* pad = nullptr;
    GameObject* knob = nullptr;
    kit::Joystick* stick = nullptr;

    void SetUp() override {
        // The time scale is global too, so a value left by another test would reach this one.
        Time::timeScale = 1;
        Input::Reset();
        Input::SetScreenSize({1920, 1080});  // canvas units are pixels
        world.AddSystem(&ui);
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        stick = MakeStick("Pad", {100, 100, 300, 300});
        pad = &stick->gameObject();
        knob = stick->knob.Get();
    }
    void TearDown() override { Input::Reset(); }

    kit::Joystick* MakeStick(const char* name, Rect r, const char* h = "Horizontal", const char* v = "Vertical") {
        GameObject* o = world.CreateObject(name, canvas);
        // Inactive while it is put together, so the stick first goes live with its knob, axis
        // names and dead zone in place.
        o->SetActive(false);
        auto* rt = o->AddComponent<RectTransform>();
        // With anchors and pivot at the bottom-left corner, r.x and r.y give the pad's lower-left
        // corner measured from the canvas's own.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        o->AddComponent<Image>();
        GameObject* k = world.CreateObject("Knob", o);
        auto* krt = k->AddComponent<RectTransform>();  // centred in the pad
        krt->sizeDelta = {100, 100};
        k->AddComponent<Image>();
        auto* s = o->AddComponent<kit::Joystick>();
        s->knob.Reset(k);
        s->horizontalAxis = h;
        s->verticalAxis = v;
        // No dead zone, so a value is simply the offset divided by 150; the dead zone test sets
        // its own.
        s->deadZone = 0;
        o->SetActive(true);
        return s;
    }
    // Window pixels (top-left origin) of a canvas point.
    static Vec2 Px(Vec2 c) { return {c.x, 1080 - c.y}; }
    // The world runs before the input moves on to a new frame, so events fed just before this call
    // are still current when the stick looks at them.
    void Frame() {
        world.Frame(1 / 60.f);
        Input::BeginFrame();
    }
    void Press(Vec2 canvasPoint) {
        // The pointer moves first, so the button goes down at the new point and not where the last
        // test step left it.
        Input::PointerMove(Px(canvasPoint));
        Input::PointerButton(0, true);
        Frame();
    }
    // Leaves the button as it is, so this is a drag only after Press; without one it is a bare
    // pointer move.
    void DragTo(Vec2 canvasPoint) {
        Input::PointerMove(Px(canvasPoint));
        Frame();
    }
    void Release() {
        Input::PointerButton(0, false);
        Frame();
    }
    Vec2 Axes(const char* h = "Horizontal", const char* v = "Vertical") const {
        return {Input::GetAxis(h), Input::GetAxis(v)};
    }
    // The knob is centred in the pad, so an anchored position of zero is its place of rest.
    Vec2 KnobOffset() const { return knob->GetComponent<RectTransform>()->anchoredPosition; }
};

void ExpectNear(Vec2 a, Vec2 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

constexpr Vec2 kCentre{250, 250};

}  // namespace

TEST_F(Joystick, DragGivesZeroAtTheCentreAndOneAtTheEdge) {
    const float d = std::sqrt(0.5f);
    // Offsets are taken from (250, 250) and divided by 150. (190, 170) is (-60, -80) away, which
    // gives -0.4 and -0.533; its length of 100 is inside the circle. (600, 600) is (350, 350)
    // away, far outside, so it is pulled back along its direction to about (106, 106).
    struct Row {
        const char* name;
        Vec2 to;      // canvas point the finger is dragged to
        Vec2 value;   // the axes
        Vec2 knobAt;  // knob offset from its rest
    } rows[] = {
        {"centre", {250, 250}, {0, 0}, {0, 0}},
        {"right edge", {400, 250}, {1, 0}, {150, 0}},
        {"left edge", {100, 250}, {-1, 0}, {-150, 0}},
        {"top edge", {250, 400}, {0, 1}, {0, 150}},
        {"bottom edge", {250, 100}, {0, -1}, {0, -150}},
        {"half way right", {325, 250}, {0.5f, 0}, {75, 0}},
        {"past the edge: held on it", {700, 250}, {1, 0}, {150, 0}},
        {"past the corner: on the circle", {600, 600}, {d, d}, {150 * d, 150 * d}},
        {"down and left, inside", {190, 170}, {-0.4f, -160 / 300.f}, {-60, -80}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Press(kCentre);
        ExpectNear(Axes(), {0, 0}, 1e-5f);
        DragTo(r.to);
        ExpectNear(Axes(), r.value, 1e-3f);
        ExpectNear(stick->Value(), r.value, 1e-3f);
        ExpectNear(KnobOffset(), r.knobAt, 0.01f);
        EXPECT_TRUE(stick->IsHeld());
        Release();
        // Let go: everything back to 0 and the knob snaps home.
        ExpectNear(Axes(), {0, 0}, 0);
        // The zero tolerance is deliberate: a released stick must rest exactly at zero, since any
        // remainder would read as a slight push.
        ExpectNear(KnobOffset(), {0, 0}, 0);
        EXPECT_FALSE(stick->IsHeld());
    }
}

TEST_F(Joystick, ThePressMayStartAnywhereOnThePadAndFollowsTheFingerEveryFrame) {
    Press({380, 250});  // off-centre start: the value is where the finger is, not how far it moved
    ExpectNear(Axes(), {130 / 150.f, 0}, 1e-3f);
    for (int i = 1; i <= 10; ++i) {
        // Each pass moves the finger 15 units, a tenth of the radius, so the value has to rise by
        // 0.1 every frame.
        Vec2 p{250, 250 + 15.f * i};
        DragTo(p);
        ExpectNear(Axes(), {0, 0.1f * i}, 1e-3f);
    }
    // The finger leaves the pad and comes back: still this stick's press.
    DragTo({1000, 250});
    ExpectNear(Axes(), {1, 0}, 1e-3f);
    // 75 below the centre is half the radius, so the stick still follows the finger after it has
    // been off the pad.
    DragTo({250, 175});
    ExpectNear(Axes(), {0, -0.5f}, 1e-3f);
    Release();
    ExpectNear(Axes(), {0, 0}, 0);
}

TEST_F(Joystick, PressesOutsideThePadAreNotItsOwn) {
    // The pad ends at x = 400, so this press starts outside it. Dragging onto the pad afterwards
    // must not take hold of the stick.
    Press({600, 250});
    DragTo({250, 250});
    DragTo({400, 250});
    ExpectNear(Axes(), {0, 0}, 0);
    EXPECT_FALSE(stick->IsHeld());
    Release();
}

TEST_F(Joystick, TheMapStickFeedsItsOwnAxes) {
    kit::Joystick* map = MakeStick("MapPad", {1500, 100, 300, 300}, "Map X", "Map Y");
    Press({1650, 250});
    DragTo({1650 - 150, 250 + 75});
    // The offset (-150, 75) is about 167.7 long, beyond the radius of 150; divided by that length
    // it gives -0.894 and 0.447.
    ExpectNear(Axes("Map X", "Map Y"), {-1 * 0.8944f, 0.4472f}, 1e-3f);  // clamped onto the circle
    ExpectNear(Axes(), {0, 0}, 0);
    EXPECT_TRUE(map->IsHeld());
    EXPECT_FALSE(stick->IsHeld());
    Release();
    ExpectNear(Axes("Map X", "Map Y"), {0, 0}, 0);
}

TEST_F(Joystick, KeysWorkWheneverTheStickIsLetGo) {
    Input::KeyEvent("d", true);
    Input::KeyEvent("up", true);
    ExpectNear(Axes(), {1, 1}, 0);
    Press(kCentre);
    DragTo({100, 250});
    // The drag is purely horizontal, so the vertical axis has no push from the stick and the "up"
    // key still shows through as 1.
    ExpectNear(Axes(), {-1, 1}, 1e-5f);  // the stick wins on its axis while it is off-centre
    Release();
    // The keys were never let go, so they take over again as soon as the stick is released.
    ExpectNear(Axes(), {1, 1}, 0);
    Input::KeyEvent("d", false);
    Input::KeyEvent("up", false);
    ExpectNear(Axes(), {0, 0}, 0);
}

TEST_F(Joystick, HidingTheStickMidDragLetsGo) {
    Press(kCentre);
    DragTo({400, 400});
    EXPECT_GT(Axes().x, 0.5f);
    pad->SetActive(false);
    Frame();
    ExpectNear(Axes(), {0, 0}, 0);
    // The pointer button is still down here. Showing the pad again must not resume the old drag;
    // the stick needs a new press.
    pad->SetActive(true);
    Frame();
    ExpectNear(KnobOffset(), {0, 0}, 0);
    EXPECT_FALSE(stick->IsHeld());
    Release();
    ExpectNear(Axes(), {0, 0}, 0);
}

TEST_F(Joystick, EdgeIsOneOnAnyWindowAndAtAnyScale) {
    struct Row {
        const char* name;
        Vec2 screen;
        float scale;  // the pad's own localScale()
    } rows[] = {
        {"720p window", {1280, 720}, 1},
        {"wide phone", {2400, 1080}, 1},
        {"pad drawn at half size", {1920, 1080}, 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Input::SetScreenSize(r.screen);
        pad->transform().SetLocalScale({r.scale, r.scale, 1});
        Frame();
        const Canvas* c = canvas->GetComponent<Canvas>();
        // Read anew for each row, because window size and pad scale both change where the pad is
        // drawn.
        Rect area = pad->GetComponent<RectTransform>()->WorldRect();  // as drawn, canvas units
        Vec2 centre{area.x + area.width / 2, area.y + area.height / 2};
        auto press = [&](Vec2 canvasPoint, bool down) {
            // Converted by the canvas itself, since Px holds only for a 1080 high window where a
            // canvas unit is one pixel.
            Input::PointerMove(c->CanvasToScreen(canvasPoint));
            if (down) Input::PointerButton(0, true);
            Frame();
        };
        press(centre, true);
        press({area.x + area.width, centre.y}, false);
        ExpectNear(Axes(), {1, 0}, 1e-3f);
        // A quarter of the way up is half of the lower half, hence -0.5 at any size.
        press({centre.x, area.y + area.height * 0.25f}, false);
        ExpectNear(Axes(), {0, -0.5f}, 1e-3f);
        // The knob moves in the pad's own units: half the drawn travel at half size.
        ExpectNear(KnobOffset(), {0, -75}, 0.05f);
        Release();
        pad->transform().SetLocalScale({1, 1, 1});
    }
}

TEST_F(Joystick, DeadZoneReadsZeroThenStartsFromZero) {
    stick->deadZone = 0.2f;
    stick->radius = 100;  // smaller than the pad: the edge is 100 units out
    Press(kCentre);
    // What lies past the dead zone is stretched to fill 0 to 1. An offset of 60 is 0.6 of the
    // radius, and (0.6 - 0.2) / 0.8 = 0.5; 140 is held at 1.
    struct Row {
        float x, value;
    } rows[] = {{250 + 10, 0}, {250 + 20, 0}, {250 + 60, 0.5f}, {250 + 100, 1}, {250 + 140, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        DragTo({r.x, 250});
        EXPECT_NEAR(Axes().x, r.value, 1e-3f);
    }
    ExpectNear(KnobOffset(), {100, 0}, 0.01f);  // the knob still shows the finger, within the radius
    Release();
}

TEST_F(Joystick, APushToTheEdgeCallsOnEdgeOnceAndLeavingItCallsOnOffEdgeOnce) {
    auto* probe = pad->AddComponent<EdgeProbe>();
    auto wire = [&](std::vector<Binding>& list, bool on) {
        Binding b;
        b.target.Reset(pad);
        b.operation = "Set";
        b.arg = Arg::Of(on);
        // Replaces the whole list, so each event holds exactly one binding.
        list = {b};
    };
    wire(stick->onEdge, true);
    wire(stick->onOffEdge, false);
    stick->edgeAt = 0.95f;
    // The threshold is 0.95 * 150 = 142.5 units. 390 is only 140 from the centre and calls
    // nothing, while letting go from beyond the threshold counts as leaving the edge.
    struct Row {
        const char* name;
        std::vector<Vec2> drags;  // canvas points, after a press at the centre
        const char* end;          // "R": let go; "H": the stick is hidden, then let go
        std::string calls;
    } rows[] = {
        {"inside only", {{325, 250}, {390, 250}}, "R", ""},
        {"out, along the rim, past it, let go", {{400, 250}, {250, 400}, {700, 700}}, "R", "+-"},
        {"out and back in, twice", {{400, 250}, {300, 250}, {100, 250}, {250, 250}}, "R", "+-+-"},
        {"just at the threshold", {{250 + 0.95f * 150, 250}}, "R", "+-"},
        {"out, then the stick is hidden", {{250, 100}}, "H", "+-"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        probe->calls.clear();
        Press(kCentre);
        for (Vec2 to : r.drags) {
            DragTo(to);
            DragTo(to);  // held still: nothing more
        }
        if (std::string(r.end) == "H") {
            // Hiding the stick has to give the "-" by itself; the release that follows must not
            // add another.
            pad->SetActive(false);
            Frame();
            pad->SetActive(true);
        }
        Release();
        EXPECT_EQ(probe->calls, r.calls);
        EXPECT_FALSE(stick->AtEdge());
    }
    // No edge set: a full push calls nothing.
    stick->edgeAt = 0;
    probe->calls.clear();
    Press(kCentre);
    DragTo({400, 250});
    Release();
    EXPECT_EQ(probe->calls, "");
}
