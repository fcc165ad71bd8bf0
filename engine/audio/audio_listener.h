#pragma once
// Marks the camera the player listens through. Sound is not positional, so the listener only
// carries the game-wide switches, which scene data may set as statics:
//
//   "AudioListener.volume": 0     (the same as Audio::SetListenerVolume(0))
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
public:
    static inline float volume = 1;     // scales every voice; 0 silences everything
    static inline bool pause = false;   // holds every voice
};

}  // namespace engine
