#pragma once
// The jetpack's flames and trail burn brighter, bigger and denser the faster the hero flies.
// Sits on the jetpack; drives every ParticleEmitter below it (they show while flying because
// the flame objects are only active then).
//
//   {"type": "JetpackFlame", "idle": 0.7, "full": 2, "fullSpeed": 14}
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/effects/motion_probe.h"

namespace engine {
class ParticleEmitter;
}

namespace game {

class JetpackFlame : public engine::Component {
public:
    float idle = 0.7f;       // intensity hovering
    float full = 2;          // intensity at fullSpeed and above
    float fullSpeed = 14;    // units per second

    void Start() override;
    void LateUpdate() override;
    float Intensity() const { return intensity_; }

private:
    MotionProbe motion_;
    float intensity_ = 0;
    std::vector<engine::Handle<engine::ParticleEmitter>> emitters_;  // found once: no search a frame
};

}  // namespace game
