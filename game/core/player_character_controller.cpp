#include "game/core/player_character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_script.h"

namespace game {

namespace {
// Seated in a car or on a motorbike, as vehicle entry says.
bool Seated() {
    GameManager* gm = GameManager::Instence.Get();
    return gm && gm->_gamePlayScript && gm->_gamePlayScript->sit;
}
// Up or down held alone: the player is steering the height.
bool ClimbHeld() {
    GameManager* gm = GameManager::Instence.Get();
    const GamePlayScript* play = gm ? gm->_gamePlayScript.Get() : nullptr;
    return play && play->flyUp != play->flyDown;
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
    if (isFlying) {
        freeSprintSpeed = kFlightSprintSpeed;
        HoldFlight(engine::Time::deltaTime);
    }
}

void PlayerCharacterController::HoldFlight(float dt) {
    engine::Rigidbody* rb = body();
    if (!rb || rb->isKinematic) return;
    const float vy = rb->velocity().y;
    float want = vy;
    if (!ClimbHeld()) want = vy * std::exp(-hoverBrake * dt);
    want = std::clamp(want, -maxClimbSpeed, maxClimbSpeed);
    // At the ceiling the climb stops; above it (a push through) the jetpack sinks back.
    const float over = transform().position().y - flightCeiling;
    if (over >= 0) want = std::min(want, -std::min(over, 1.f) * 2);
    if (want != vy) rb->AddForce({0, want - vy, 0}, engine::ForceMode::VelocityChange);
}

void PlayerCharacterController::UpdateAnimator() {
    ThirdPersonController::UpdateAnimator();
    if (engine::Animator* a = GetAnimator(); a && a->HasParameter("isFlying")) a->SetBool("isFlying", isFlying);
}

using engine::TypeBuilder;
SKY_COMPONENT(PlayerCharacterController) {
    b.Base<kit::ThirdPersonController>();
    b.Field("isFlying", &PlayerCharacterController::isFlying);
    b.Field("maxClimbSpeed", &PlayerCharacterController::maxClimbSpeed);
    b.Field("hoverBrake", &PlayerCharacterController::hoverBrake);
    b.Field("flightCeiling", &PlayerCharacterController::flightCeiling);
}

}  // namespace game
