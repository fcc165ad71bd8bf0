#pragma once
// A motorbike: the arcade driving of VehicleController, with its visible body leaning into
// turns. The body (`leanObject`, a child holding the bike's model) rolls about its forward by up
// to `maxLean` degrees, more the faster and the harder it steers; the physics box stays upright.
#include "engine/core/handle.h"
#include "kit/vehicle/vehicle_controller.h"

namespace kit {

class BikeController : public VehicleController {
public:
    engine::Handle<engine::GameObject> leanObject;
    float maxLean = 30;    // degrees at full steering from fullSteerSpeed on
    float leanSpeed = 90;  // degrees per second the lean may change

    // Current lean, degrees; positive leans right.
    float Lean() const { return lean_; }

protected:
    void AfterUpdate() override;

private:
    engine::Handle<engine::GameObject> leaning_;
    engine::Quat rest_;  // its own local rotation
    float lean_ = 0;
};

}  // namespace kit
