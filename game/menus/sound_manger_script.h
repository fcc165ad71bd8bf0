#pragma once
// Plays the game's named sounds and mutes all game audio.
#include "engine/core/component.h"

namespace game {

class SoundMangerScript : public engine::Component {
public:
};

}  // namespace game
