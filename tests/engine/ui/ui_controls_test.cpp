#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using Ui = uitest::UiFixture;
using uitest::UiProbe;

namespace {

struct UiBars : Ui {
    UiProbe* probe = nullptr;
    void SetUp() override {
        Ui::SetUp();
        probe = world.CreateObject("Probe")->AddComponent<UiProbe>();
    }
    // A 1000x40 track at (100, 100) with a handle in it.
    Scrollbar* MakeScrollbar(BarDirection d = BarDirection::LeftToRight) {
        bool vertical = d == BarDirection::BottomToTop || d == BarDirection::TopToBottom;
        GameObject* bar = Box("Bar", canvas, vertical ? Rect{100, 100, 40, 1000} : Rect{100, 100, 1000, 40});
        auto* s = bar->AddComponent<Scrollbar>();
        GameObject* handle = Box("Handle", bar, {0, 0, 0, 0});
        handle->GetComponent<RectTransform>()->sizeDelta = {0, 0};
        s->handleRect.Reset(handle->GetComponent<RectTransform>());
        s->direction = d;
        s->size = 0.2f;
        return s;
    }
};

}  // namespace

TEST_F(UiBars, ScrollbarValueClampsAndNotifiesOnlyOnChange) {
    Scrollbar* s = MakeScrollbar();
    s->onValueChanged.push_back(Bind(probe, "Value"));                     // takes the value
    s->onValueChanged.push_back(Bind(probe, "Label", Arg::Of("scrolled")));  // keeps its own argument
    std::vector<float> seen;
    s->AddListener([&](float v) { seen.push_back(v); });
    struct Case {
        float set, want;
        bool notifies;
    };
    const Case cases[] = {{0.25f, 0.25f, true}, {0.25f, 0.25f, false}, {-3, 0, true},
                          {-1, 0, false},       {7, 1, true},          {1, 1, false}};
    for (const Case& c : cases) {
        probe->calls.clear();
        s->SetValue(c.set);
        EXPECT_EQ(s->value, c.want) << c.set;
        if (c.notifies)
            EXPECT_EQ(probe->calls, (std::vector<std::string>{"Value " + std::to_string(c.want), "Label scrolled"}));
        else
            EXPECT_TRUE(probe->calls.empty()) << c.set;
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0, 1}));
    s->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UiBars, ScrollbarHandleFollowsValueAndDragging) {
    Scrollbar* s = MakeScrollbar();
    auto* handle = s->handleRect.Get();
    s->SetValue(0.5f);
    // The handle is 200 long and travels over the other 800: value 0.5 puts it at 400.
    Rect h = handle->WorldRect();
    EXPECT_FLOAT_EQ(h.x, 500);
    EXPECT_FLOAT_EQ(h.width, 200);
    EXPECT_FLOAT_EQ(h.height, 40);

    // Grab the handle near its right end and drag 200 to the left: the grab point stays put.
    Down(Px(680, 120));
    EXPECT_TRUE(s->IsDragging());
    EXPECT_FLOAT_EQ(s->value, 0.5f);
    Move(Px(480, 120));
    EXPECT_NEAR(s->value, 0.25f, 1e-5f);
    Move(Px(2000, 500));  // far past the end, off the bar: clamped, still dragging
    EXPECT_FLOAT_EQ(s->value, 1);
    EXPECT_FLOAT_EQ(handle->WorldRect().x, 900);
    Up(Px(2000, 500));
    EXPECT_FALSE(s->IsDragging());

    // A press on the bare track centres the handle under the finger.
    Down(Px(300, 120));
    Up(Px(300, 120));
    EXPECT_NEAR(s->value, 0.125f, 1e-5f);  // handle 200..400 of the 1000 track

    // Moving the pointer without a press changes nothing; a non-interactable bar ignores drags.
    Move(Px(900, 120));
    EXPECT_NEAR(s->value, 0.125f, 1e-5f);
    s->interactable = false;
    Down(Px(900, 120));
    Up(Px(900, 120));
    EXPECT_NEAR(s->value, 0.125f, 1e-5f);
}

TEST_F(UiBars, VerticalAndReversedDirections) {
    struct Case {
        BarDirection d;
        Vec2 press;  // canvas point held at the handle's start, then dragged +100 along y or x
        float valueAfter;
    };
    Scrollbar* v = MakeScrollbar(BarDirection::BottomToTop);
    v->SetValue(0);
    EXPECT_FLOAT_EQ(v->handleRect->WorldRect().y, 100);
    EXPECT_FLOAT_EQ(v->handleRect->WorldRect().height, 200);
    Down(Px(120, 200));
    Move(Px(120, 600));  // up 400 of the 800 travel
    Up(Px(120, 600));
    EXPECT_NEAR(v->value, 0.5f, 1e-5f);
    v->direction = BarDirection::TopToBottom;
    v->SetValue(0);
    Frame();
    EXPECT_FLOAT_EQ(v->handleRect->WorldRect().y, 900);  // starts at the top
    v->gameObject().SetActive(false);

    Scrollbar* r = MakeScrollbar(BarDirection::RightToLeft);
    r->SetValue(0.25f);
    EXPECT_FLOAT_EQ(r->handleRect->WorldRect().x, 100 + 1000 - 200 - 200);
    Down(Px(850, 120));
    Move(Px(650, 120));  // leftwards is forwards
    Up(Px(650, 120));
    EXPECT_NEAR(r->value, 0.5f, 1e-5f);
}

TEST_F(UiBars, SliderRangeWholeNumbersFillAndDrag) {
    GameObject* root = Box("Volume", canvas, {100, 100, 1000, 40});
    auto* sl = root->AddComponent<Slider>();
    GameObject* fill = Box("Fill", root, {0, 0, 0, 0});
    fill->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    GameObject* knob = Box("Knob", root, {0, 0, 40, 0});
    knob->GetComponent<RectTransform>()->pivot = {.5f, .5f};
    sl->fillRect.Reset(fill->GetComponent<RectTransform>());
    sl->handleRect.Reset(knob->GetComponent<RectTransform>());
    sl->minValue = 0;
    sl->maxValue = 10;
    sl->wholeNumbers = true;
    sl->onValueChanged.push_back(Bind(probe, "Value"));

    sl->SetValue(3.4f);
    EXPECT_EQ(sl->value, 3);
    sl->SetValue(42);
    EXPECT_EQ(sl->value, 10);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Value 3.000000", "Value 10.000000"}));

    // Pressing the track jumps there; dragging follows the finger.
    Down(Px(400, 120));
    EXPECT_EQ(sl->value, 3);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->WorldRect().width, 300);
    Move(Px(860, 120));
    Up(Px(860, 120));
    EXPECT_EQ(sl->value, 8);
    Rect k = knob->GetComponent<RectTransform>()->WorldRect();
    EXPECT_FLOAT_EQ(k.x + k.width / 2, 900);
}
