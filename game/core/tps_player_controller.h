#pragma once
// The player's pick-ups: counts bags per level and completes the level.
#include "engine/core/component.h"

namespace game {

class TpsPlayerController : public engine::Component {
public:
};

}  // namespace game
