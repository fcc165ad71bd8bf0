#pragma once
// A pedestrian who fights back: once alerted, it goes after the player.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
}
namespace kit {
class AICharacter;
}

namespace game {

class CivilianAttack : public engine::Component {
public:
    engine::Handle<engine::AudioSource> audioSource;  // own object's; nothing plays it yet
    engine::Handle<kit::AICharacter> aiController;    // own object's
    bool isAlerted = false;                           // one way: never cleared

    void Awake() override;

    // Scene events.
    void AlertPoliceMan();
};

}  // namespace game
