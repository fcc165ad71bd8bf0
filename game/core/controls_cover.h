#pragma once
// Put on a full-screen view that opens over play (the city map): while it shows, the in-play
// controls listed in `hide` are put away and the player's character takes no input, so
// nothing under the view answers a press or a key. Closing it brings back exactly what was
// showing when it opened.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kit {
class ThirdPersonController;
}

namespace game {

class ControlsCover : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> hide;
    engine::Handle<kit::ThirdPersonController> player;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Handle<engine::GameObject>> hidden_;
    bool lockedHere_ = false;
};

}  // namespace game
