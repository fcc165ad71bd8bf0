/*
 * Gathers handles to the player, the camera, the UI panels and the shared scripts, so that
 * components can reach one another without a direct reference each. It holds no logic beyond
 * claiming its slot: users take Instence.Get(), test it, then test the handle they need. The types
 * are only forward-declared, so a source file that dereferences a handle must include that type's
 * own header.
 */
#pragma once
// The scene-wide registry: one component of the gameplay scene, reached through Instence.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine
namespace kit {
class ThirdPersonCamera;
}

namespace game {

class PlayerCharacterController;
class PoliceContainer;
class GamePlayScript;
class GameOverScript;
class TpsPlayerController;
class GarbageItems_UI;
class LoadingScript;
class SoundMangerScript;
class IntelligentDistanceCalculator;

class GameManager : public engine::Component {
public:
    // Outlives scene loads; reads as empty once its registry is destroyed with its scene.
    static inline engine::Handle<GameManager> Instence;

    engine::Handle<PlayerCharacterController> _vTPController;
    engine::Handle<kit::ThirdPersonCamera> _vTPCamera;
    // Takes the power flags from GamePlayScript and supplies the GroundDistance that decides
    // whether flight is offered.
    engine::Handle<engine::Animator> _vTPSAnimator;
    engine::Handle<engine::GameObject> _vHUDControl;
    engine::Handle<engine::GameObject> JoyStick_Movement;
    engine::Handle<PoliceContainer> _policeContainerScript;
    engine::Handle<GamePlayScript> _gamePlayScript;
    engine::Handle<GameOverScript> _gameOverScript;
    // The object SpawnPlayer moves to the level's spawn point; flight works through _vTPController
    // instead.
    engine::Handle<TpsPlayerController> _tpsPlayerContoller;
    engine::Handle<GarbageItems_UI> _garbageItemUIScript;
    // Must be given its SceneName before loading_UI is activated.
    engine::Handle<LoadingScript> _loadingScript;
    engine::Handle<SoundMangerScript> _soundManager;
    engine::Handle<IntelligentDistanceCalculator> IntelligentDistance;
    engine::Handle<engine::GameObject> garabageCollector_UI;
    // Hidden while the level is set up and shown once the objective is confirmed.
    engine::Handle<engine::GameObject> player_UI;
    engine::Handle<engine::GameObject> gamePlay_UI;
    engine::Handle<engine::GameObject> gameOver_UI;
    engine::Handle<engine::GameObject> shooting_UI;
    engine::Handle<engine::GameObject> weapongBar_UI;
    engine::Handle<engine::GameObject> loading_UI;
    engine::Handle<engine::GameObject> pauseDialog_UI;
    engine::Handle<engine::GameObject> rateUs_UI;
    engine::Handle<engine::GameObject> reviveDialog_UI;
    engine::Handle<engine::GameObject> arrow_UI;
    engine::Handle<engine::GameObject> flyingControls;
    engine::Handle<engine::GameObject> playerControls;
    engine::Handle<engine::GameObject> flying_btn;
    engine::Handle<engine::GameObject> chat_dialog;
    engine::Handle<engine::GameObject> motrixAction_Button;
    engine::Handle<engine::GameObject> pause_Button;
    engine::Handle<engine::GameObject> action_Button;
    engine::Handle<engine::GameObject> GO_Next_Button;
    engine::Handle<engine::Text> cash_Text;
    engine::Handle<engine::Text> time_Text;

    // Claims the slot unless a live registry already holds it.
    void Awake() override;
};

}  // namespace game
