#pragma once
// Ends a level: the result panel, its buttons, the rating prompt and the revive offer.
#include "engine/core/component.h"

namespace game {

class GameOverScript : public engine::Component {
public:
};

}  // namespace game
