#pragma once
// An on-screen joystick: a UI element (RectTransform with a raycast-target Image) whose press
// and drag, taken from the UI system, become two virtual input axes. The knob child follows the
// finger within `radius` of the centre and snaps back on release.
//
//   {"type": "Joystick", "horizontalAxis": "Map X", "verticalAxis": "Map Y", "knob": "Pad/Knob"}
//
// Right and up of the centre are positive; the edge of the radius is ±1 (beyond it the value
// stays on the unit circle). The axes are written on every frame of a press and set back to 0
// on release, so the keys (Input's own axes) take over whenever the stick is let go.
//
// With `edgeAt` set, a push to the edge calls `onEdge` once, and coming back inside, letting go
// or hiding the stick calls `onOffEdge` once: a finger's way to sprint with a full push.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/ui/pointer_receiver.h"

namespace kit {

class Joystick : public engine::PointerReceiver {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    engine::Handle<engine::GameObject> knob;  // a child with a RectTransform; optional
    float radius = 0;       // knob travel in the element's own units; 0: half its smaller side
    float deadZone = 0.05f; // share of the radius around the centre that reads as 0
    float edgeAt = 0;       // the value's length from which the stick is at its edge; 0: no edge
    std::vector<engine::Binding> onEdge;     // pushed out to the edge
    std::vector<engine::Binding> onOffEdge;  // back inside, let go or hidden after onEdge

    engine::Vec2 Value() const { return value_; }
    bool IsHeld() const { return held_; }
    bool AtEdge() const { return atEdge_; }

    void Awake() override;
    void OnPointerDown(const engine::PointerData& p) override;
    void OnPointerDrag(const engine::PointerData& p) override;
    void OnPointerUp(const engine::PointerData& p) override;
    void OnDisable() override;

private:
    void Follow(engine::Vec2 canvasPoint);
    void Release();
    void Write();
    void PlaceKnob(engine::Vec2 offset);

    engine::Vec2 value_;
    engine::Vec2 knobRest_;
    bool held_ = false;
    bool atEdge_ = false;
    bool restKnown_ = false;
};

}  // namespace kit
