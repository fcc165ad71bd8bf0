/*
 * Checks how the driver's wish to get in or out travels from touch, key or scene data to the
 * vehicle input manager. SetUp builds a canvas with a get-in button, a driving panel and two
 * on-foot controls, wires the buttons to the manager by operation name and then wakes it. In touch
 * mode the static drivingRequest flag carries the wish and decides which controls show; in simple
 * mode the key alone does. Because the flag is static it outlives any one manager, so the fixture
 * clears it around each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "kit/vehicle/drive_buttons.h"
#include "tests/kit/vehicle/vehicle_fixture.h"

using namespace engine;
using namespace vehicletest;

namespace {

using Mode = kit::VehicleInputManager::ControlMode;

// Builds an event entry that finds its operation by name on the target, the same form a scene file
// would use.
Binding Bind(GameObject* target, const char* op) {
    Binding b;
    b.target.Reset(target);
    b.operation = op;
    return b;
}

}  // namespace

class VehicleInput : public VehicleFixture {
protected:
    GameObject* canvas = nullptr;
    kit::VehicleInputManager* manager = nullptr;
    GameObject* getIn = nullptr;
    GameObject* panel = nullptr;  // pedals and the get-out button
    GameObject* punch = nullptr;  // on-foot controls: one showing, one put away by the game
    GameObject* flight = nullptr;

    void SetUp() override {
        // The base SetUp has to come first: it resets input and the static flag and adds the UI
        // system that the canvas relies on.
        VehicleFixture::SetUp();
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* m = world.CreateObject("VehicleInput");
        m->SetActive(false);
        manager = m->AddComponent<kit::VehicleInputManager>();
        manager->controlMode = Mode::Touch;
        getIn = Box("GetIn", canvas, {1600, 400, 200, 200});
        getIn->AddComponent<Button>()->onClick.push_back(Bind(m, "GetIn_OnTouch"));
        getIn->SetActive(false);
        // The panel is left active on purpose. Hiding it until a request comes is the manager's
        // job, and the first test checks for that after one frame.
        panel = Box("Driving", canvas, {0, 0, 1920, 300}, false);
        Box("GetOut", panel, {1600, 50, 200, 200})->AddComponent<Button>()->onClick.push_back(Bind(m, "GetOut_OnTouch"));
        manager->getInControl.Reset(getIn);
        manager->drivingControls.Reset(panel);
        punch = Box("Punch", canvas, {1700, 700, 100, 100});
        flight = Box("Flight", canvas, {1500, 700, 100, 100});
        // Hidden before the manager wakes. When the on-foot controls return after a drive, this
        // one must stay hidden, so the manager has to remember the earlier states and not simply
        // show the whole list.
        flight->SetActive(false);
        manager->footControls = {Handle<GameObject>(punch), Handle<GameObject>(flight)};
        m->SetActive(true);
    }
    GameObject* Box(const char* name, GameObject* parent, Rect r, bool image = true) {
        GameObject* o = world.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        // Anchors and pivot all sit at the bottom left, so the rectangle's x and y are plain
        // offsets from the parent's corner and its size does not depend on the parent.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        if (image) o->AddComponent<Image>();
        return o;
    }
    // A press and release at a canvas point (canvas units are pixels on this 1920x1080 window).
    void Tap(float x, float y) {
        // Canvas y counts up from the bottom and pointer y down from the top, so a tap at canvas y
        // 500 is sent as 580.
        Input::PointerMove({x, 1080 - y});
        Input::PointerButton(0, true);
        // Press and release each get a frame of their own, so the UI sees two separate edges and
        // can make a click of them.
        Run(1 / 60.f);
        Input::PointerButton(0, false);
        Run(1 / 60.f);
    }
    static bool Request() {
        const StaticInfo* s = Reflection::Find("VehicleInputManager")->FindStatic("drivingRequest");
        return s && Reflection::GetStatic(*s).get<bool>();
    }
};

TEST_F(VehicleInput, GetInControlRaisesTheDrivingRequestAndGetOutLowersIt) {
    Run(1 / 60.f);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(manager->EntryRequested());
    // Near a vehicle the game shows the get-in control.
    Reflection::Send(manager->gameObject(), "ShowGetInControl", Arg::Of(true));
    EXPECT_TRUE(getIn->ActiveSelf());
    // The centre of the get-in button: 1600 + 100 across and 400 + 100 up.
    Tap(1700, 500);
    EXPECT_TRUE(kit::VehicleInputManager::drivingRequest);
    EXPECT_TRUE(Request());
    EXPECT_TRUE(manager->EntryRequested());
    EXPECT_FALSE(manager->ExitRequested());
    EXPECT_TRUE(panel->ActiveSelf());  // the driving controls come up with the request
    EXPECT_FALSE(punch->ActiveSelf());  // and the on-foot ones go
    EXPECT_FALSE(flight->ActiveSelf());
    manager->ShowGetInControl(false);
    EXPECT_FALSE(getIn->ActiveSelf());

    // The centre of the get-out button. The panel starts at the canvas corner, so the button's own
    // offsets of 1600 and 50 serve as canvas coordinates.
    Tap(1700, 150);
    EXPECT_FALSE(kit::VehicleInputManager::drivingRequest);
    EXPECT_FALSE(Request());
    EXPECT_FALSE(manager->EntryRequested());
    EXPECT_TRUE(manager->ExitRequested());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(punch->ActiveSelf());  // back as they were
    EXPECT_FALSE(flight->ActiveSelf());
    EXPECT_EQ(kit::VehicleInputManager::Current(), manager);
}

TEST_F(VehicleInput, SimpleModeAsksWithTheKeyAndIgnoresTheFlag) {
    manager->controlMode = Mode::Simple;
    struct Row {
        // Entry and exit follow the key in every row and the flag in none, so one key asks for
        // both and the caller has to know which applies.
        bool key, flag, entry, exit;
    } rows[] = {
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, true},
        {true, true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("key ") + (r.key ? "held" : "up") + ", flag " + (r.flag ? "raised" : "lowered"));
        Key("f", r.key);
        kit::VehicleInputManager::drivingRequest = r.flag;
        Run(1 / 60.f);
        EXPECT_EQ(manager->EntryRequested(), r.entry);
        EXPECT_EQ(manager->ExitRequested(), r.exit);
        EXPECT_FALSE(panel->ActiveSelf());  // the touch panel stays out of the way
    }
}

TEST_F(VehicleInput, ThePendingRequestEndsWithTheScene) {
    manager->GetIn_OnTouch();
    Run(1 / 60.f);
    ASSERT_TRUE(kit::VehicleInputManager::drivingRequest);
    // Scene data may set the static too.
    Destroy(&manager->gameObject());
    // The flag would otherwise survive into the next scene and ask for entry there before anyone
    // had touched a control.
    Run(1 / 60.f);
    EXPECT_FALSE(kit::VehicleInputManager::drivingRequest);
    const StaticInfo* s = Reflection::Find("VehicleInputManager")->FindStatic("drivingRequest");
    ASSERT_NE(s, nullptr);
    Reflection::SetStatic(*s, true);
    EXPECT_TRUE(kit::VehicleInputManager::drivingRequest);
}

TEST_F(VehicleInput, HoldingTheOnScreenPedalDrivesTheCar) {
    auto car = Car("Car", {0, 0, -100});
    GameObject* pedal = Box("Throttle", panel, {1700, 50, 150, 200});
    auto* pedals = panel->AddComponent<kit::DriveButtons>();
    auto* events = pedal->AddComponent<PointerEvents>();
    events->onPointerDown.push_back(Bind(panel, "Throttle_OnDown"));
    events->onPointerUp.push_back(Bind(panel, "Throttle_OnUp"));
    (void)pedals;
    // The pedal sits inside the panel, which stays hidden until there is a request, so the press
    // below would find nothing without this call.
    manager->GetIn_OnTouch();
    Run(0.5f);
    ASSERT_TRUE(panel->ActiveSelf());
    // The centre of the pedal, 1775 across and 150 up. The get-out button reaches to 1800 and
    // covers this point too, so the pedal, added later, has to be the one that takes the press.
    Input::PointerMove({1775, 1080 - 150});
    Input::PointerButton(0, true);
    Run(1.5f);
    EXPECT_GT(car.control->Speed(), 8);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1);
    Input::PointerButton(0, false);
    Run(1 / 60.f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    float v = car.control->Speed();
    Run(0.5f);
    // Letting go only returns the axis to 0. The car then loses speed through rolling resistance,
    // so the check asks for less speed and not for a stop.
    EXPECT_LT(car.control->Speed(), v);  // coasting
}
