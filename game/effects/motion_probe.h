#pragma once
// Speed of an object from how far it moved between frames, for effects that follow motion
// whatever moves the object (physics, animation, a path, a vehicle).
#include "engine/core/math.h"

namespace game {

class MotionProbe {
public:
    // Feeds this frame's position; returns the smoothed speed (units per second).
    float Sample(engine::Vec3 position, float dt);
    float Speed() const { return speed_; }
    float HorizontalSpeed() const { return flat_; }
    void Reset() { primed_ = false; speed_ = flat_ = 0; }

private:
    engine::Vec3 last_;
    bool primed_ = false;
    float speed_ = 0, flat_ = 0;
};

}  // namespace game
