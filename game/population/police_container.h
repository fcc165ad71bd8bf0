#pragma once
// The level's police officers and the search for the one nearest to the player.
#include "engine/core/component.h"

namespace game {

class PoliceContainer : public engine::Component {
public:
};

}  // namespace game
