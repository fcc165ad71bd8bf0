/*
 * Claims the Instence slot when the registry awakes and registers its handles by name. Countdown
 * and GamePlayScript fetch the registry through that slot at the moment of use and test both it
 * and the handle they want, since nothing here fills the handles or checks that they are set.
 */
#include "game/core/game_manager.h"

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "game/cameras/intelligent_distance_calculator.h"
#include "game/core/game_play_script.h"
#include "game/core/player_character_controller.h"
#include "game/core/tps_player_controller.h"
#include "game/menus/garbage_items_ui.h"
#include "game/menus/loading_script.h"
#include "game/menus/sound_manger_script.h"
#include "game/population/police_container.h"
#include "game/results/game_over_script.h"
#include "kit/character/third_person_camera.h"

namespace game {

// The first registry to awake wins; a second one alive at the same time leaves the slot alone.
// After a scene reload the old handle reads as empty, so the new scene's registry takes over
// without anyone clearing the slot. Code that reads Instence before this has run gets null.
void GameManager::Awake() {
    if (!Instence) Instence = this;
}

using engine::TypeBuilder;
// The string, not the member, is the name a field is registered under, so a member can be renamed
// in C++ while its string stays as it is.
SKY_COMPONENT(GameManager) {
    b.Field("_vTPController", &GameManager::_vTPController);
    b.Field("_vTPCamera", &GameManager::_vTPCamera);
    b.Field("_vTPSAnimator", &GameManager::_vTPSAnimator);
    b.Field("_vHUDControl", &GameManager::_vHUDControl);
    b.Field("JoyStick_Movement", &GameManager::JoyStick_Movement);
    b.Field("_policeContainerScript", &GameManager::_policeContainerScript);
    b.Field("_gamePlayScript", &GameManager::_gamePlayScript);
    b.Field("_gameOverScript", &GameManager::_gameOverScript);
    b.Field("_tpsPlayerContoller", &GameManager::_tpsPlayerContoller);
    b.Field("_garbageItemUIScript", &GameManager::_garbageItemUIScript);
    b.Field("_loadingScript", &GameManager::_loadingScript);
    b.Field("_soundManager", &GameManager::_soundManager);
    b.Field("IntelligentDistance", &GameManager::IntelligentDistance);
    b.Field("garabageCollector_UI", &GameManager::garabageCollector_UI);
    b.Field("player_UI", &GameManager::player_UI);
    b.Field("gamePlay_UI", &GameManager::gamePlay_UI);
    b.Field("gameOver_UI", &GameManager::gameOver_UI);
    b.Field("shooting_UI", &GameManager::shooting_UI);
    b.Field("weapongBar_UI", &GameManager::weapongBar_UI);
    b.Field("loading_UI", &GameManager::loading_UI);
    b.Field("pauseDialog_UI", &GameManager::pauseDialog_UI);
    b.Field("rateUs_UI", &GameManager::rateUs_UI);
    b.Field("reviveDialog_UI", &GameManager::reviveDialog_UI);
    b.Field("arrow_UI", &GameManager::arrow_UI);
    b.Field("flyingControls", &GameManager::flyingControls);
    b.Field("playerControls", &GameManager::playerControls);
    b.Field("flying_btn", &GameManager::flying_btn);
    b.Field("chat_dialog", &GameManager::chat_dialog);
    b.Field("motrixAction_Button", &GameManager::motrixAction_Button);
    b.Field("pause_Button", &GameManager::pause_Button);
    b.Field("action_Button", &GameManager::action_Button);
    b.Field("GO_Next_Button", &GameManager::GO_Next_Button);
    b.Field("cash_Text", &GameManager::cash_Text);
    b.Field("time_Text", &GameManager::time_Text);
}

}  // namespace game
