/*
 * Exposes the game-wide volume and pause to scene data as statics.
 */
#include "engine/audio/audio_listener.h"

#include "engine/core/reflection.h"

namespace engine {

SKY_COMPONENT(AudioListener) {
    b.Static("volume", &AudioListener::volume);
    b.Static("pause", &AudioListener::pause);
}

}  // namespace engine
