#pragma once
// Keyboard and gamepad through every menu and dialog: the arrows, Tab / Shift+Tab or the
// d-pad and left stick move a visible focus between the buttons the player could tap now
// (active, interactable, not covered), Enter / A presses the focused one, left / right move a
// focused bar, Esc / B goes back (B stands for Escape). The focus shows once the keys or pad
// are used and hides when the mouse is. Off while in play (LookCapture::InPlay), where those
// keys move the player. Runs as a world system.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "kit/input/components_of.h"

namespace engine {
class GameObject;
}

namespace engine {
class Button;
class Scrollbar;
}  // namespace engine

namespace kit {

class SettingsPanel;

class MenuNavigator : public engine::System {
public:
    void OnFrameStart() override;
    void OnEndFrame() override;

    engine::GameObject* Focused() const { return focused_.Get(); }

private:
    void Focus(engine::GameObject* o);
    void Move(engine::Vec2 direction);
    void Step(int by);  // Tab order: top to bottom, left to right
    bool Usable(engine::GameObject* o) const;
    std::vector<engine::GameObject*> Controls() const;  // usable now, in world order

    // Kept rather than looked for: the city holds tens of thousands of components.
    mutable ComponentsOf<engine::Button, engine::Scrollbar> controls_;
    ComponentsOf<SettingsPanel> panels_;

    engine::Handle<engine::GameObject> focused_;
    engine::Handle<engine::GameObject> frame_;  // the focus frame, a child of the focused object
    bool shown_ = false;  // the keys or pad were used last, not the mouse
    float stickHeld_ = 0;  // seconds the stick has been held over; it repeats like a key
    engine::Vec2 lastStick_;
};

}  // namespace kit
