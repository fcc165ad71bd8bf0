#pragma once
// A police officer: once alerted it goes after the player and lights one more police star;
// when it is taken out it leaves the police register, which calls the next nearest officer.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
}
namespace kit {
class AICharacter;
}

namespace game {

class PoliceMan : public engine::Component {
public:
    // What an alert does to an officer's (or fighter's) AI: sees the player from anywhere
    // in the district and attacks on sight.
    static constexpr float kAlertedDistance = 200;

    engine::Handle<engine::AudioSource> audioSource;  // own object's; nothing plays it yet
    engine::Handle<kit::AICharacter> aiController;    // own object's
    int indexNumber = 0;                              // place in the register's list
    bool isAlerted = false;                           // one way: never cleared

    void Awake() override;

    // Scene events.
    void AlertPoliceMan();
    void RemoveThisPoliceMan();
};

// Shared by officers and fighting pedestrians.
// Takes the audio source and AI controller from the component's object, logging what is missing.
void TakeOfficerParts(engine::Component& self, engine::Handle<engine::AudioSource>& audio,
                      engine::Handle<kit::AICharacter>& ai);
// The alerted AI settings; a missing controller is left alone.
void MakeAggressive(kit::AICharacter* ai);

}  // namespace game
