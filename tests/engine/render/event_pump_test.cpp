/*
 * Feeds hand-made SDL events to an EventPump and reads the outcome from Input, from the pump's
 * callbacks and from its focus and close flags. Small helpers fill in the event fields a case
 * needs and call Handle directly, so no window or SDL event queue takes part. Input is static
 * state shared by the tests, hence the reset on both sides of each. A press counts as new until
 * Input::BeginFrame, which a test calls where it needs the next frame.
 */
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
        // Finger positions arrive as fractions, and this size turns them into pixels.
        pump.screenSize = [] { return Vec2{1280, 720}; };
        pump.toggleFullscreen = [this] { ++fullscreenToggles; };
        pump.onFocusChanged = [this](bool f) { focusCalls.push_back(f); };
    }
    void TearDown() override { Input::Reset(); }

    // A physical key; `sym` is what the layout prints on it (a US layout unless given).
    void Key(SDL_Scancode k, bool down, Uint16 mod = 0, bool repeat = false, SDL_Keycode sym = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = k;
        e.key.keysym.sym = sym ? sym : SDL_SCANCODE_TO_KEYCODE(k);
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        pump.Handle(e);
    }
    // The which argument is the id of the mouse; SDL_TOUCH_MOUSEID there marks an event made from
    // a touch.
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
    // Here which is a button or axis index, not a device, and value counts for axes alone. The
    // event is a union, so the type decides which member may be filled.
    void Pad(Uint32 type, int which, int value = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_CONTROLLERAXISMOTION) {
            e.caxis.axis = Uint8(which);
            e.caxis.value = Sint16(value);
        } else {
            e.cbutton.button = Uint8(which);
        }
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
    // Kept as a list so that a repeated call would show as an extra entry.
    std::vector<bool> focusCalls;
};

}  // namespace

TEST_F(EventPumpTest, KeysReachInputByNameAndRepeatsAreNotNewPresses) {
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_LSHIFT, true);
    EXPECT_TRUE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKey("left shift"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 1);
    // Ends the frame of the first press; without it GetKeyDown would still be true from that press
    // and say nothing about the repeat.
    Input::BeginFrame();
    Key(SDL_SCANCODE_W, true, 0, true);  // held: the system repeats it
    EXPECT_FALSE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKey("w"));
    Key(SDL_SCANCODE_W, false);
    EXPECT_TRUE(Input::GetKeyUp("w"));
    EXPECT_FALSE(Input::GetKey("w"));
}

TEST_F(EventPumpTest, F11AndAltEnterToggleFullscreenOncePerPress) {
    Key(SDL_SCANCODE_F11, true);
    Key(SDL_SCANCODE_F11, true, 0, true);
    Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    EXPECT_EQ(fullscreenToggles, 2);
    EXPECT_FALSE(Input::GetKey("return")) << "alt+enter is the window's: it must not confirm a dialog";
    Key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
    Key(SDL_SCANCODE_RETURN, true);  // plain enter is just a key
    EXPECT_EQ(fullscreenToggles, 2);
    EXPECT_TRUE(Input::GetKeyDown("return"));
}

TEST_F(EventPumpTest, KeysAreReadWhereTheySitNotByWhatTheLayoutPrints) {
    // AZERTY: the key US keyboards label W prints Z, the one labelled A prints Q.
    Key(SDL_SCANCODE_W, true, 0, false, SDLK_z);
    Key(SDL_SCANCODE_A, true, 0, false, SDLK_q);
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_TRUE(Input::GetKey("a"));
    EXPECT_FALSE(Input::GetKey("z"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
}

TEST_F(EventPumpTest, GamepadButtonsSticksAndTriggersReachInput) {
    Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(Input::GetKeyDown("pad a"));
    Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(Input::GetKeyUp("pad a"));

    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's stick y grows downwards, so the sign is turned. The negative end is one larger than
    // the positive one (32768 against 32767), yet both must come out as 1.
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
    // The stick is still held up, so the key replaces its value: a sum would give 0.
    Key(SDL_SCANCODE_S, true);  // a key wins over the stick
    EXPECT_EQ(Input::GetAxis("Vertical"), -1);

    // A trigger is a button with some slack, so a trembling finger does not chatter.
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 25000);
    EXPECT_TRUE(Input::GetKeyDown("pad rt"));
    // Pressed at 25000 (76%), still held at 16000 (49%), let go at 5000 (15%): the release point
    // lies between the last two.
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16000);
    EXPECT_TRUE(Input::GetKey("pad rt"));
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 5000);
    EXPECT_FALSE(Input::GetKey("pad rt"));
}

TEST_F(EventPumpTest, ACapturedMouseLooksAndItsClicksTapNothing) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 300;
    move.motion.y = 300;
    move.motion.xrel = 20;
    move.motion.yrel = -10;
    Input::SetPointerCaptured(true);
    pump.Handle(move);
    Mouse(SDL_BUTTON_LEFT, true, 300, 300);
    // The look axes are read after BeginFrame, once the motion has been handled. 20 pixels right
    // give 2, a tenth each; 10 pixels up are yrel -10 and give +1. The click at 300, 300 leaves
    // the pointer where it was.
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1);
    EXPECT_EQ(Input::PointerPosition(), (Vec2{0, 0}));
    EXPECT_FALSE(Input::GetPointer(0));
    // Sensitivity scales the look, invert flips it up and down.
    Input::SetLook(2, true);
    // 20 * 0.1 * 2 = 4, not 6: the earlier motion is not carried over. Up now reads -(10 * 0.1 *
    // 2) = -2.
    pump.Handle(move);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2);
}

TEST_F(EventPumpTest, MouseButtonsAndWheelBecomePointerAndScroll) {
    Mouse(SDL_BUTTON_LEFT, true, 100, 200);
    EXPECT_TRUE(Input::GetPointerDown(0));
    EXPECT_EQ(Input::PointerPosition(), (Vec2{100, 200}));
    // SDL numbers the right button 3 and the middle one 2, so pointer 1 is not simply the SDL
    // number less one.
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
    // The flipped direction turns the sign: with no BeginFrame in between, 0.2 and -0.2 add up to
    // 0 in one frame.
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
    // Lifting a finger that is not the pointer must not release the pointer.
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    EXPECT_TRUE(Input::GetPointer(0));
    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    EXPECT_TRUE(Input::GetPointerUp(0));
    Finger(SDL_FINGERDOWN, 8, 1, 1);  // now the next finger down takes over
    EXPECT_EQ(Input::PointerPosition(), (Vec2{1280, 720}));
}

TEST_F(EventPumpTest, LosingFocusReleasesEverythingHeldAndClosingAsksToQuit) {
    Key(SDL_SCANCODE_SPACE, true);
    Mouse(SDL_BUTTON_LEFT, true, 10, 10);
    // A key let go while another window has focus sends its release there, so what is held has to
    // be released here. The second loss brings no second callback.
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
