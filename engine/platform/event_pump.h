#pragma once
// SDL events to engine::Input: keys by physical position (scancodes), the mouse as pointer 0
// (right 1, middle 2) or, while captured, as look movement; the first finger on a touch screen
// as pointer 0 too; the wheel to "Mouse ScrollWheel" (0.1 a notch); gamepads through SDL's
// game controller API, opened as they are plugged in and closed as they go; window size, focus
// and close. Kept apart from the window so it runs without one.
#include <functional>
#include <map>

#include "engine/core/math.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class EventPump {
public:
    EventPump() = default;
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    std::function<Vec2()> screenSize;            // drawable pixels (touch positions scale by it)
    std::function<void()> toggleFullscreen;      // F11, alt+enter (which the game never sees)
    std::function<void()> resized;               // the window changed size
    std::function<void(bool focused)> onFocusChanged;

    void Handle(const SDL_Event& e);
    bool Closed() const { return closed_; }
    bool HasFocus() const { return focused_; }
    int GamepadCount() const { return int(pads_.size()); }

private:
    void PadAxis(int axis, int value);
    void ReleasePad();

    bool closed_ = false;
    bool focused_ = true;  // until the desktop says otherwise (a bare X server never does)
    long long touchFinger_ = -1;  // the finger acting as pointer 0
    std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
    bool triggerHeld_[2] = {};
};

}  // namespace engine
