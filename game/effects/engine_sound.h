#pragma once
// A vehicle's engine: an idling loop and a revving loop cross-faded by speed, heard only near
// the camera (louder the closer), so thirty cars cost only the voices of the few nearby. A
// vehicle whose TrafficDriver is off (parked) stays silent until it is started.
// Adds its two AudioSources (Effects group) when it starts.
//
//   {"type": "EngineSound", "idleClip": "bike_idle", "revClip": "bike_rev", "topSpeed": 18}
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/effects/motion_probe.h"

namespace engine {
class AudioSource;
}

namespace game {

class EngineSound : public engine::Component {
public:
    std::string idleClip = "engine_idle";
    std::string revClip = "engine_rev";
    float topSpeed = 14;       // units per second for the full rev
    float volume = 0.5f;       // at the camera
    float hearingRange = 30;   // units

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    float IdleVolume() const;
    float RevVolume() const;

private:
    engine::Handle<engine::AudioSource> idle_, rev_;
    MotionProbe motion_;
};

}  // namespace game
