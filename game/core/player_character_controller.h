#pragma once
// The player's third-person controller with the game's flight additions: the flying flag, the
// sprint speed and ground check by flight state, and the "isFlying" animator parameter.
#include "kit/character/third_person_controller.h"

namespace game {

class PlayerCharacterController : public kit::ThirdPersonController {
public:
    static constexpr float kFootSprintSpeed = 4;
    static constexpr float kFlightSprintSpeed = 10;

    bool isFlying = false;  // only the flight toggle changes it

    void Awake() override;

protected:
    void UpdateMotor() override;
    void UpdateAnimator() override;
};

}  // namespace game
