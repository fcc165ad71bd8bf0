#pragma once
// A looping sound added to an object silent and stopped, for a component that fades and starts
// it itself (engine notes, the city's day and night beds).
#include <string>

namespace engine {
class AudioSource;
class GameObject;
}

namespace game {

engine::AudioSource* AddLoopedVoice(engine::GameObject& on, const std::string& clip, float pitch = 1);

}  // namespace game
