#pragma once
// What the player is doing this frame: keys, virtual axes and the pointer (mouse or finger).
// A source (the window, a play script, a test) feeds events; game code reads the state.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Input {
public:
    // Keys by name: "a".."z", "0".."9", "space", "return", "escape", "tab", "backspace",
    // "left shift", "right shift", "left ctrl", "up", "down", "left", "right", "f1".."f12".
    // Keyboard names are physical keys (engine/platform/key_names.h). Gamepad buttons are
    // "pad a", "pad b", "pad x", "pad y", "pad lb", "pad rb", "pad lt", "pad rt", "pad back",
    // "pad start", "pad lstick", "pad rstick", "pad up", "pad down", "pad left", "pad right".
    // What the game reads goes through the key map (SetKeyMap): a rebound key answers to the
    // name of the key it stands in for.
    static bool GetKey(std::string_view name);      // held
    static bool GetKeyDown(std::string_view name);  // went down this frame
    static bool GetKeyUp(std::string_view name);    // went up this frame
    // The keys as pressed, before the key map (menus, the remapping dialog).
    static bool GetPhysicalKeyDown(std::string_view name);
    // The physical key that went down first this frame, or empty.
    static std::string FirstPhysicalKeyDown();

    // Menus: the key's press this frame is taken, so nothing else acts on it too.
    static void ConsumeKeyDown(std::string_view name);
    // A press and release of a key within this frame, made by the game (a pad's B as Escape).
    static void TapKey(std::string_view name);
    // Any key or pad button went down this frame.
    static bool AnyPhysicalKeyDown() { return !FirstPhysicalKeyDown().empty(); }

    // Physical key -> the name it answers to; an empty name silences the key. Keys not in
    // the map answer to their own name.
    static void SetKeyMap(std::map<std::string, std::string, std::less<>> map);

    // Axes: "Horizontal", "Vertical" (keys a/d, w/s and arrows, else the left stick),
    // "Map X", "Map Y", "Mouse X", "Mouse Y" (the mouse, plus the right stick),
    // "Pad Look X", "Pad Look Y" (the right stick's part alone), "Mouse ScrollWheel". A value set by an on-screen control or a script wins over the keys
    // while it is non-zero.
    static float GetAxis(std::string_view name);
    static void SetVirtualAxis(std::string_view name, float value);
    // Gamepad sticks, -1..1 after the dead zone: "Pad LX", "Pad LY", "Pad RX", "Pad RY"
    // (y down, as SDL gives it).
    static void SetPadAxis(std::string_view name, float value);
    static float GetPadAxis(std::string_view name);

    // Look settings: a factor on the mouse and right-stick look, and the vertical flip.
    static void SetLook(float sensitivity, bool invertY);

    // Pointer in window pixels, origin top-left; button 0 is the finger / left mouse button.
    static Vec2 PointerPosition();
    static bool GetPointer(int button = 0);
    static bool GetPointerDown(int button = 0);
    static bool GetPointerUp(int button = 0);
    static Vec2 ScreenSize();

    // Mouse capture for looking around: whoever wants it asks every frame; the window grabs
    // the pointer (relative mode) while asked and lets it go in the first frame nobody asks.
    static void RequestPointerCapture();
    static bool PointerCaptureWanted();  // asked for during the last frame
    static bool PointerCaptured();       // the window holds the pointer now
    static void SetPointerCaptured(bool captured);

    // Feeding, by the window, a script or a test. BeginFrame clears this frame's edges.
    static void BeginFrame();
    static void KeyEvent(std::string_view name, bool down);
    static void PointerMove(Vec2 pixels);
    static void RelativeMotion(Vec2 pixels);  // captured mouse movement
    static void PointerButton(int button, bool down);
    static void Scroll(float amount);
    static void SetScreenSize(Vec2 pixels);
    static void ReleaseAll();  // focus lost: nothing stays held
    static void Reset();       // clears everything, including virtual axes (tests)
};

}  // namespace engine
