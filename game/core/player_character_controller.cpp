#include "game/core/player_character_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_script.h"

namespace game {

namespace {
// Seated in a car or on a motorbike, as vehicle entry says.
bool Seated() {
    GameManager* gm = GameManager::Instence.Get();
    return gm && gm->_gamePlayScript && gm->_gamePlayScript->sit;
}
}  // namespace

void PlayerCharacterController::Awake() {
    // The ground check runs from the flight rules below, never from the kit's own motor: a
    // flying character must not be pulled down.
    groundCheckInMotor = false;
    ThirdPersonController::Awake();
}

void PlayerCharacterController::UpdateMotor() {
    ThirdPersonController::UpdateMotor();
    if (!Seated() && !isFlying) {
        freeSprintSpeed = kFootSprintSpeed;
        CheckGround();
    }
    if (isFlying) freeSprintSpeed = kFlightSprintSpeed;
}

void PlayerCharacterController::UpdateAnimator() {
    ThirdPersonController::UpdateAnimator();
    if (engine::Animator* a = GetAnimator(); a && a->HasParameter("isFlying")) a->SetBool("isFlying", isFlying);
}

using engine::TypeBuilder;
SKY_COMPONENT(PlayerCharacterController) {
    b.Base<kit::ThirdPersonController>();
    b.Field("isFlying", &PlayerCharacterController::isFlying);
}

}  // namespace game
