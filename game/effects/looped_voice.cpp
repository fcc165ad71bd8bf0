#include "game/effects/looped_voice.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

namespace game {

engine::AudioSource* AddLoopedVoice(engine::GameObject& on, const std::string& clip, float pitch) {
    auto* s = on.AddComponent<engine::AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->playOnAwake = false;
    s->volume = 0;
    s->pitch = pitch;
    return s;
}

}  // namespace game
