#pragma once
// The reward slider's dialog component; it has no behaviour of its own (the arrow does the work).
#include "engine/core/component.h"

namespace game {

class GameSliderScript : public engine::Component {};

}  // namespace game
