#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using Ui = uitest::UiFixture;
using uitest::UiProbe;

namespace uitest {
SKY_COMPONENT(UiProbe) {
    b.Op("Ping", &UiProbe::Ping);
    b.Op("Value", &UiProbe::Value);
    b.Op("Label", &UiProbe::Label);
}
}  // namespace uitest

using Calls = std::vector<std::string>;

namespace {

struct UiButtons : Ui {
    UiProbe* probe = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    const Vec2 onA = Px(150, 150), onB = Px(550, 150), nowhere = Px(1500, 900);
    void SetUp() override {
        Ui::SetUp();
        probe = world.CreateObject("Probe")->AddComponent<UiProbe>();
        a = ButtonBox("A", canvas, {100, 100, 200, 100});
        b = ButtonBox("B", canvas, {500, 100, 200, 100});
        a->onClick.push_back(Bind(probe, "Label", Arg::Of("a")));
        b->onClick.push_back(Bind(probe, "Label", Arg::Of("b")));
    }
    std::vector<std::string> Taken() {
        auto c = probe->calls;
        probe->calls.clear();
        return c;
    }
};



}  // namespace

TEST_F(UiButtons, ClickNeedsDownAndUpOverTheSameButton) {
    Tap(onA);
    EXPECT_EQ(Taken(), (Calls{"Label a"}));

    // Down on one, up on the other: neither clicks.
    Down(onA);
    Up(onB);
    Down(onB);
    Up(onA);
    EXPECT_EQ(Taken(), Calls{});

    // Down off every button, then up on one: no click.
    Down(nowhere);
    Up(onA);
    EXPECT_EQ(Taken(), Calls{});

    // Sliding off and back before letting go still clicks.
    Down(onA);
    Move(nowhere);
    Move(onA);
    Up(onA);
    EXPECT_EQ(Taken(), (Calls{"Label a"}));

    // A tap quicker than a frame (down and up between two frames) clicks once.
    Input::PointerMove(onB);
    Input::PointerButton(0, true);
    Input::PointerButton(0, false);
    Frame();
    EXPECT_EQ(Taken(), (Calls{"Label b"}));

    // Holding does not repeat the click.
    Down(onA);
    Frame();
    Frame();
    Up(onA);
    EXPECT_EQ(Taken(), (Calls{"Label a"}));
}

// A click runs the calls as they were when it began, whatever they rewire, and a click from
// inside a click runs too (the copies a click keeps between clicks are not overwritten).
TEST_F(UiButtons, AClickRunsItsCallsAsTheyWereEvenWhenTheyRewireOrClickAgain) {
    int outer = 0, inner = 0, later = 0;
    a->onClick.clear();
    a->AddListener([&] {
        if (++outer > 1) return;
        b->Click();  // another button, clicked from this click
        a->Click();  // and this one again, nested
        a->RemoveAllListeners();
        a->AddListener([&] { ++later; });
        a->onClick.push_back(Bind(probe, "Label", Arg::Of("rewired")));
    });
    a->AddListener([&] { ++inner; });
    a->Click();
    EXPECT_EQ(outer, 2) << "the outer click and the nested one";
    EXPECT_EQ(inner, 2) << "the outer click ran its second call after the nested click";
    EXPECT_EQ(later, 0) << "calls added during the click wait for the next";
    EXPECT_EQ(Taken(), (Calls{"Label b"}));
    a->Click();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(Taken(), (Calls{"Label rewired"}));
}

TEST_F(UiButtons, PressedStateAndTint) {
    a->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    a->GetComponent<Image>()->color = {1, 0, 0, 1};
    auto colorOfA = [&] {
        for (const UiDrawItem& it : ui.DrawList())
            if (it.object == &a->gameObject()) return it.color;
        return Color::Clear();
    };
    EXPECT_EQ(a->CurrentTint(), Color::White());
    Down(onA);
    EXPECT_TRUE(a->IsPressed());
    EXPECT_EQ(ui.PressedObject(), &a->gameObject());
    EXPECT_EQ(colorOfA(), (Color{0.5f, 0, 0, 1}));
    Move(nowhere);  // slid off: shown released, the press is still A's
    EXPECT_FALSE(a->IsPressed());
    EXPECT_EQ(a->CurrentTint(), a->normalColor);
    Move(onA);
    EXPECT_TRUE(a->IsPressed());
    Up(onA);
    EXPECT_FALSE(a->IsPressed());
    EXPECT_EQ(ui.PressedObject(), nullptr);

    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    Tap(onB);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Taken(), (Calls{"Label a", "Label b"}));
}

TEST_F(UiButtons, NonInteractableButtonsTakeNothingAndCallNothing) {
    // A disabled button over B: presses go through it to B.
    Button* cover = ButtonBox("Cover", canvas, {500, 100, 200, 100});
    cover->onClick.push_back(Bind(probe, "Label", Arg::Of("cover")));
    cover->interactable = false;
    EXPECT_EQ(ui.HitTestScreen(onB), &cover->gameObject());
    EXPECT_EQ(ui.ReceiverAt(onB), &b->gameObject());
    Tap(onB);
    EXPECT_EQ(Taken(), (Calls{"Label b"}));
    EXPECT_EQ(cover->CurrentTint(), cover->disabledColor);
    cover->Click();  // a script or shortcut cannot click it either
    EXPECT_EQ(Taken(), Calls{});

    // A disabled button over a plain panel: the panel stops the press, nobody clicks.
    Box("Panel", canvas, {900, 100, 400, 400});
    Button* lone = ButtonBox("Lone", canvas, {1000, 200, 100, 100});
    lone->onClick.push_back(Bind(probe, "Label", Arg::Of("lone")));
    lone->interactable = false;
    Tap(Px(1050, 250));
    EXPECT_EQ(Taken(), Calls{});
    EXPECT_FALSE(lone->IsPressed());

    // Switched off between press and release: no click.
    Down(onA);
    a->SetInteractable(false);
    Up(onA);
    EXPECT_EQ(Taken(), Calls{});
    a->SetInteractable(true);

    // An inactive button neither clicks nor blocks.
    b->gameObject().SetActive(false);
    Tap(onB);
    EXPECT_EQ(Taken(), Calls{});
    b->gameObject().SetActive(true);
    Tap(onB);
    EXPECT_EQ(Taken(), (Calls{"Label b"}));
}

TEST_F(UiButtons, ChildrenReachTheirButtonTextLetsPressesThroughPanelsStopThem) {
    Box("Icon", &a->gameObject(), {10, 10, 50, 50});
    GameObject* caption = world.CreateObject("Caption", &a->gameObject());
    caption->AddComponent<Text>()->text = "GO";
    EXPECT_EQ(ui.ReceiverAt(Px(120, 120)), &a->gameObject());
    Tap(Px(120, 120));  // on the icon
    Tap(Px(250, 180));  // on the caption only
    EXPECT_EQ(Taken(), (Calls{"Label a", "Label a"}));

    // A plain panel drawn over a button takes the press: the button under it stays quiet.
    GameObject* sheet = Box("Sheet", canvas, {450, 50, 400, 300});
    Tap(onB);
    EXPECT_EQ(Taken(), Calls{});
    sheet->SetActive(false);
    Tap(onB);
    EXPECT_EQ(Taken(), (Calls{"Label b"}));

    // A click that hides the button (opening another screen) is fine, and the next tap misses.
    a->AddListener([&] { a->gameObject().SetActive(false); });
    Tap(onA);
    Tap(onA);
    EXPECT_EQ(Taken(), (Calls{"Label a"}));
}

TEST_F(Ui, PointerDownUpBindingsForHoldButtons) {
    auto* probe = world.CreateObject("Probe")->AddComponent<UiProbe>();
    GameObject* fly = Box("Fly", canvas, {100, 100, 200, 200});
    auto* ev = fly->AddComponent<PointerEvents>();
    ev->onPointerDown.push_back(Bind(probe, "Label", Arg::Of("up we go")));
    ev->onPointerUp.push_back(Bind(probe, "Ping"));
    int downs = 0, ups = 0;
    ev->AddDownListener([&] { ++downs; });
    ev->AddUpListener([&] { ++ups; });
    const Vec2 on = Px(200, 200), off = Px(1000, 1000);

    Down(on);
    EXPECT_TRUE(ev->IsHeld());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Label up we go"}));
    Frame();
    Move(off);  // sliding off keeps the hold
    EXPECT_TRUE(ev->IsHeld());
    EXPECT_EQ(probe->calls.size(), 1u);
    Up(off);  // the release comes wherever the finger lifts
    EXPECT_FALSE(ev->IsHeld());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Label up we go", "Ping"}));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);

    // A press that starts elsewhere and ends on it is nothing to it.
    probe->calls.clear();
    Down(off);
    Up(on);
    EXPECT_TRUE(probe->calls.empty());

    // Hidden mid-hold (the screen changes): the release still comes, once.
    Down(on);
    fly->SetActive(false);
    EXPECT_FALSE(ev->IsHeld());
    Frame();
    Up(on);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Label up we go", "Ping"}));
    EXPECT_EQ(ui.PressedObject(), nullptr);

    // The window lost focus while held: the release comes on the next frame.
    fly->SetActive(true);
    probe->calls.clear();
    Down(on);
    Input::ReleaseAll();
    Frame();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Label up we go", "Ping"}));
}
