#pragma once
// A world with the UI system on a 1920x1080 window (canvas units = pixels, y flipped), helpers
// to build boxes and to drive the pointer like the runtime does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace uitest {

// Records the operations bindings call on it.
class UiProbe : public engine::Component {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Value(float v) { calls.push_back("Value " + std::to_string(v)); }
    void Label(std::string s) { calls.push_back("Label " + s); }
};

struct UiFixture : ::testing::Test {
    engine::UiSystem ui;  // outlives the world, which tells its systems about the last destructions
    engine::World world;
    engine::GameObject* canvas = nullptr;

    void SetUp() override {
        engine::Input::Reset();
        engine::Input::SetScreenSize({1920, 1080});
        world.AddSystem(&ui);
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override { engine::Input::Reset(); }

    engine::GameObject* MakeCanvas(const char* name, int order) {
        engine::GameObject* c = world.CreateObject(name);
        c->AddComponent<engine::Canvas>()->sortingOrder = order;
        return c;
    }
    // A box at (x, y) from its parent's bottom-left corner, fixed size, with an Image.
    engine::GameObject* Box(const char* name, engine::GameObject* parent, engine::Rect r, bool image = true) {
        engine::GameObject* o = world.CreateObject(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        if (image) o->AddComponent<engine::Image>();
        return o;
    }
    engine::Button* ButtonBox(const char* name, engine::GameObject* parent, engine::Rect r) {
        return Box(name, parent, r)->AddComponent<engine::Button>();
    }
    static engine::Binding Bind(engine::Component* target, const char* op, engine::Arg arg = {}) {
        engine::Binding b;
        b.target.Reset(&target->gameObject());
        b.operation = op;
        b.arg = arg;
        return b;
    }
    // Canvas point -> window pixel on the 1920x1080 window.
    static engine::Vec2 Px(float x, float y) { return {x, 1080 - y}; }

    void Frame() {
        world.Frame(1 / 60.f);
        engine::Input::BeginFrame();
    }
    void Move(engine::Vec2 px) {
        engine::Input::PointerMove(px);
        Frame();
    }
    void Down(engine::Vec2 px) {
        engine::Input::PointerMove(px);
        engine::Input::PointerButton(0, true);
        Frame();
    }
    void Up(engine::Vec2 px) {
        engine::Input::PointerMove(px);
        engine::Input::PointerButton(0, false);
        Frame();
    }
    void Tap(engine::Vec2 px) {
        Down(px);
        Up(px);
    }
};

}  // namespace uitest
