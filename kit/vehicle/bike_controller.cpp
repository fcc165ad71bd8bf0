#include "kit/vehicle/bike_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace kit {

void BikeController::AfterUpdate() {
    float rolling = std::min(1.f, std::abs(Speed()) / std::max(fullSteerSpeed, 0.01f));
    float target = IsGrounded() ? Steer() * maxLean * rolling : 0;
    float step = leanSpeed * engine::Time::deltaTime;
    lean_ += std::clamp(target - lean_, -step, step);
    // A roll about forward by a negative angle tips the top to the right.
    engine::GameObject* o = leanObject.Get();
    if (!o) return;
    if (leaning_.Get() != o) {  // its own rotation is the upright one
        leaning_.Reset(o);
        rest_ = o->transform().localRotation();
    }
    o->transform().SetLocalRotation(rest_ * engine::Quat::AngleAxis(-lean_, engine::Vec3::Forward()));
}

SKY_COMPONENT(BikeController) {
    b.Base<VehicleController>();
    b.Field("leanObject", &BikeController::leanObject);
    b.Field("maxLean", &BikeController::maxLean);
    b.Field("leanSpeed", &BikeController::leanSpeed);
}

}  // namespace kit
