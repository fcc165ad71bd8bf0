#pragma once
// A pedestrian who screams and runs when frightened, then calms down once the player is
// farther away than its AI controller's distance to lose a target.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
}
namespace kit {
class AICharacter;
class ThirdPersonController;
}  // namespace kit

namespace game {

enum class CivilianGender : int { Male = 0, Female = 1, Police = 2, Don = 3, Fighter = 4 };

class CivilianPeople : public engine::Component {
public:
    static constexpr float kRunningSpeed = 1.5f;
    static constexpr float kCalmSpeed = 0.55f;
    static constexpr float kCalmCheckSeconds = 3;

    CivilianGender civilianGender = CivilianGender::Male;  // scene data only
    engine::Handle<kit::AICharacter> aiContoller;           // own object's, on the first frame
    engine::Handle<kit::ThirdPersonController> playerController;  // the scene's, on the first frame
    engine::Handle<engine::AudioSource> audio_Source;       // own object's, on the first frame
    std::string screamingClip;                              // clip name (assets/audio)

    void OnLoaded() override;
    void Start() override;

    // Scene events.
    void CivilianStart_Running();

    // Each fright runs its own loop of these checks.
    engine::Routine MakeCivilian_Clam();
};

}  // namespace game
