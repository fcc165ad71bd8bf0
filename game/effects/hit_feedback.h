#pragma once
// A blow that lands reads at once: the body flashes, is knocked back a step, sparks fly from it
// and, near the camera, the view jolts. Scene events call ShowHit when damage arrives:
//
//   {"type": "HitFeedback", "knockBack": 0.4}
//   "onReceiveDamage": [{"target": "...", "op": "ShowHit"}]
//
// The knock-back is away from the player (or, for the player, backwards). Sparks come from a
// ParticleEmitter on a child named "HitSparks", when there is one; an animator on the object or
// below it with a "Hit" trigger gets it, for the body's hit pose.
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class HitFeedback : public engine::Component {
public:
    engine::Color flashColor{1, 0.35f, 0.3f, 1};
    float flashTime = 0.12f;   // seconds
    float knockBack = 0.4f;    // units
    float knockTime = 0.15f;   // seconds the push takes
    float shake = 0.12f;       // view jolt at the camera, units
    float shakeRange = 14;     // no jolt for blows farther from the camera

    void ShowHit();
    void Update() override;
    void OnDisable() override;
    bool Flashing() const { return flashLeft_ > 0; }

private:
    void Restore();
    std::vector<std::pair<engine::Handle<engine::MeshRenderer>, engine::Color>> flashed_;
    float flashLeft_ = 0, pushLeft_ = 0;
    engine::Vec3 push_;  // units per second while pushing
};

}  // namespace game
