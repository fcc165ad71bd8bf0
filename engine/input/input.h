#pragma once
// What the player is doing this frame: keys, virtual axes and the pointer (mouse or finger).
// A source (the window, a play script, a test) feeds events; game code reads the state.
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Input {
public:
    // Keys by name: "a".."z", "0".."9", "space", "return", "escape", "tab", "backspace",
    // "left shift", "right shift", "left ctrl", "up", "down", "left", "right", "f1".."f12".
    static bool GetKey(std::string_view name);      // held
    static bool GetKeyDown(std::string_view name);  // went down this frame
    static bool GetKeyUp(std::string_view name);    // went up this frame

    // Axes: "Horizontal", "Vertical" (keys a/d, w/s and arrows), "Map X", "Map Y",
    // "Mouse X", "Mouse Y", "Mouse ScrollWheel". A value set by an on-screen control or a
    // script wins over the keys while it is non-zero.
    static float GetAxis(std::string_view name);
    static void SetVirtualAxis(std::string_view name, float value);

    // Pointer in window pixels, origin top-left; button 0 is the finger / left mouse button.
    static Vec2 PointerPosition();
    static bool GetPointer(int button = 0);
    static bool GetPointerDown(int button = 0);
    static bool GetPointerUp(int button = 0);
    static Vec2 ScreenSize();

    // Feeding, by the window, a script or a test. BeginFrame clears this frame's edges.
    static void BeginFrame();
    static void KeyEvent(std::string_view name, bool down);
    static void PointerMove(Vec2 pixels);
    static void PointerButton(int button, bool down);
    static void Scroll(float amount);
    static void SetScreenSize(Vec2 pixels);
    static void ReleaseAll();  // focus lost: nothing stays held
    static void Reset();       // clears everything, including virtual axes (tests)
};

}  // namespace engine
