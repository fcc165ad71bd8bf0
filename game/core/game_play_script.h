#pragma once
// Runs a level: set-up, wake-up, objective, pause and resume, flight and powers.
#include "engine/core/component.h"

namespace game {

class GamePlayScript : public engine::Component {
public:
};

}  // namespace game
