#pragma once
// SDL events to engine::Input: keys by name, the mouse as pointer 0 (right 1, middle 2), the
// first finger on a touch screen as pointer 0 too, the wheel to "Mouse ScrollWheel" (0.1 a
// notch), window size, focus and close. Kept apart from the window so it runs without one.
#include <functional>

#include "engine/core/math.h"

union SDL_Event;

namespace engine {

class EventPump {
public:
    std::function<Vec2()> screenSize;            // drawable pixels (touch positions scale by it)
    std::function<void()> toggleFullscreen;      // F11, alt+enter
    std::function<void()> resized;               // the window changed size
    std::function<void(bool focused)> onFocusChanged;

    void Handle(const SDL_Event& e);
    bool Closed() const { return closed_; }
    bool HasFocus() const { return focused_; }

private:
    bool closed_ = false;
    bool focused_ = true;  // until the desktop says otherwise (a bare X server never does)
    long long touchFinger_ = -1;  // the finger acting as pointer 0
};

}  // namespace engine
