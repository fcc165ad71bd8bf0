#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/event_pump.h"

using namespace engine;

namespace {

class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        pump.screenSize = [] { return Vec2{1280, 720}; };
        pump.toggleFullscreen = [this] { ++fullscreenToggles; };
        pump.onFocusChanged = [this](bool f) { focusCalls.push_back(f); };
    }
    void TearDown() override { Input::Reset(); }

    void Key(SDL_Keycode k, bool down, Uint16 mod = 0, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        pump.Handle(e);
    }
    void Mouse(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        pump.Handle(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        pump.Handle(e);
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        pump.Handle(e);
    }

    EventPump pump;
    int fullscreenToggles = 0;
    std::vector<bool> focusCalls;
};

}  // namespace

TEST_F(EventPumpTest, KeysReachInputByNameAndRepeatsAreNotNewPresses) {
    Key(SDLK_w, true);
    Key(SDLK_LSHIFT, true);
    EXPECT_TRUE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKey("left shift"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 1);
    Input::BeginFrame();
    Key(SDLK_w, true, 0, true);  // held: the system repeats it
    EXPECT_FALSE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKey("w"));
    Key(SDLK_w, false);
    EXPECT_TRUE(Input::GetKeyUp("w"));
    EXPECT_FALSE(Input::GetKey("w"));
}

TEST_F(EventPumpTest, F11AndAltEnterToggleFullscreenOncePerPress) {
    Key(SDLK_F11, true);
    Key(SDLK_F11, true, 0, true);
    Key(SDLK_RETURN, true, KMOD_LALT);
    Key(SDLK_RETURN, true);  // plain enter is just a key
    EXPECT_EQ(fullscreenToggles, 2);
    EXPECT_TRUE(Input::GetKey("return"));
}

TEST_F(EventPumpTest, MouseButtonsAndWheelBecomePointerAndScroll) {
    Mouse(SDL_BUTTON_LEFT, true, 100, 200);
    EXPECT_TRUE(Input::GetPointerDown(0));
    EXPECT_EQ(Input::PointerPosition(), (Vec2{100, 200}));
    Mouse(SDL_BUTTON_RIGHT, true, 110, 200);
    EXPECT_TRUE(Input::GetPointer(1));
    Mouse(SDL_BUTTON_LEFT, false, 120, 210);
    EXPECT_TRUE(Input::GetPointerUp(0));
    // Mouse events that SDL makes up from touches are ignored: the touch itself is the pointer.
    Input::BeginFrame();
    Mouse(SDL_BUTTON_LEFT, true, 5, 5, SDL_TOUCH_MOUSEID);
    EXPECT_FALSE(Input::GetPointer(0));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2;
    pump.Handle(wheel);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    pump.Handle(wheel);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.f);
}

TEST_F(EventPumpTest, FirstFingerIsThePointerUntilItLifts) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    EXPECT_TRUE(Input::GetPointerDown(0));
    EXPECT_EQ(Input::PointerPosition(), (Vec2{640, 180}));
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger does not steal the pointer
    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    EXPECT_EQ(Input::PointerPosition(), (Vec2{640, 180}));
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    EXPECT_EQ(Input::PointerPosition(), (Vec2{320, 360}));
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    EXPECT_TRUE(Input::GetPointer(0));
    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    EXPECT_TRUE(Input::GetPointerUp(0));
    Finger(SDL_FINGERDOWN, 8, 1, 1);  // now the next finger down takes over
    EXPECT_EQ(Input::PointerPosition(), (Vec2{1280, 720}));
}

TEST_F(EventPumpTest, LosingFocusReleasesEverythingHeldAndClosingAsksToQuit) {
    Key(SDLK_SPACE, true);
    Mouse(SDL_BUTTON_LEFT, true, 10, 10);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(pump.HasFocus());
    EXPECT_FALSE(Input::GetKey("space"));
    EXPECT_FALSE(Input::GetPointer(0));
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(pump.HasFocus());
    EXPECT_EQ(focusCalls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(pump.Closed());
    Window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(pump.Closed());
}
