#include "game/effects/motion_probe.h"

#include <algorithm>
#include <cmath>

namespace game {

float MotionProbe::Sample(engine::Vec3 position, float dt) {
    if (!primed_ || dt <= 0) {
        primed_ = primed_ || dt > 0;
        last_ = position;
        return speed_;
    }
    engine::Vec3 d = position - last_;
    last_ = position;
    // A teleport (a respawn, getting into a car) is not speed.
    if (d.Length() > 50 * dt + 2) return speed_;
    float k = std::min(1.f, dt * 10);
    speed_ += (d.Length() / dt - speed_) * k;
    flat_ += (std::sqrt(d.x * d.x + d.z * d.z) / dt - flat_) * k;
    return speed_;
}

}  // namespace game
