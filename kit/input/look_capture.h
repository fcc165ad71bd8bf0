#pragma once
// Mouse-look in play: while the player is in play (a character camera taking input or a
// vehicle's camera is live, time runs, and no dialog or menu covers the middle of the screen)
// the pointer is captured, so moving the mouse turns the camera without a held button;
// whenever a dialog, the pause or a menu is up it is let go again. Runs as a world system.
#include "engine/core/world.h"

namespace kit {

class LookCapture : public engine::System {
public:
    void OnFrameStart() override;
    // In play as above; the menus take the keyboard and pad when this is false.
    static bool InPlay(const engine::World& world);
};

}  // namespace kit
