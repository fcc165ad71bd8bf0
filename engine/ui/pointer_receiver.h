#pragma once
// A component that takes presses: the UI system finds the top-most graphic under the pointer
// and hands the press to the receivers on that object or its nearest ancestor that has any.
// Derive from this for custom controls (an on-screen joystick).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct PointerData {
    Vec2 screenPosition;  // window pixels, origin top-left
    Vec2 canvasPosition;  // the receiver's canvas units
    bool over = false;    // the pointer is over the pressed object right now
};

class PointerReceiver : public Component {
public:
    // A receiver that is not interactable takes nothing: the press goes to what lies below.
    virtual bool Interactable() const { return true; }

    virtual void OnPointerDown(const PointerData&) {}
    // Every frame while the press that began here is held (also the frame it began).
    virtual void OnPointerDrag(const PointerData&) {}
    // The press that began here ended, wherever the pointer is (or the press was cancelled
    // because this object went inactive: then `over` is false).
    virtual void OnPointerUp(const PointerData&) {}
    // Released over the same object the press began on.
    virtual void OnPointerClick(const PointerData&) {}
};

}  // namespace engine
