#pragma once
// The jetpack's flames and trail burn brighter, bigger and denser the faster the hero flies.
// Sits on the jetpack; drives every ParticleEmitter below it (they show while flying because
// the flame objects are only active then).
//
//   {"type": "JetpackFlame", "idle": 0.7, "full": 2, "fullSpeed": 14}
#include "engine/core/component.h"
#include "game/effects/motion_probe.h"

namespace game {

class JetpackFlame : public engine::Component {
public:
    float idle = 0.7f;       // intensity hovering
    float full = 2;          // intensity at fullSpeed and above
    float fullSpeed = 14;    // units per second

    void LateUpdate() override;
    float Intensity() const { return intensity_; }

private:
    MotionProbe motion_;
    float intensity_ = 0;
};

}  // namespace game
