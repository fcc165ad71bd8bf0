#pragma once
// The on-screen readout of the distance and direction to the current target.
#include "engine/core/component.h"

namespace game {

class IntelligentDistanceCalculator : public engine::Component {
public:
};

}  // namespace game
