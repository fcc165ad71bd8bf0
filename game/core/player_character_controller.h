#pragma once
// The player's third-person controller with the game's flight additions: the flying flag, the
// sprint speed and ground check by flight state, and the "isFlying" animator parameter. In the
// air the jetpack hovers: with neither up nor down held the climb or fall brakes to a stop, the
// vertical speed has a limit, and the flight stays under a ceiling below the city's edge walls.
#include "kit/character/third_person_controller.h"

namespace game {

class PlayerCharacterController : public kit::ThirdPersonController {
public:
    static constexpr float kFootSprintSpeed = 4;
    static constexpr float kFlightSprintSpeed = 10;

    bool isFlying = false;  // only the flight toggle changes it
    float maxClimbSpeed = 8;   // vertical speed limit while flying, up or down
    float hoverBrake = 10;     // 1/s: how fast a climb or fall dies away once the buttons are let go
    float flightCeiling = 60;  // world height the jetpack cannot climb above

    // The flight's own vertical rules for one physics step (hover, speed limit, ceiling).
    void HoldFlight(float dt);

    void Awake() override;

protected:
    void UpdateMotor() override;
    void UpdateAnimator() override;
};

}  // namespace game
