#pragma once
// A vehicle's engine: an idling loop and a revving loop whose note follows the revs. Revs come
// from the speed, and from the throttle while the player drives (a blip at a standstill, the
// note climbing ahead of the speed as it pulls away); they rise and fall smoothly. Both loops
// play at the revs' pitch, from `idlePitch` to `topPitch`, and the revving one takes over as
// the revs climb. Heard only near the camera (louder the closer), so thirty cars cost only the
// voices of the few nearby. A vehicle whose TrafficDriver is off (parked) stays silent until
// it is started. Adds its two AudioSources (Effects group) when it starts.
//
//   {"type": "EngineSound", "idleClip": "bike_idle", "revClip": "bike_rev", "topSpeed": 18,
//    "topPitch": 2.6}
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
    float idlePitch = 1;       // playback rate of both loops ticking over
    float topPitch = 1.8f;     // ... and at full revs
    float throttleRevs = 0.35f;  // share of the rev range the throttle adds on top of the speed's
    float revRise = 5;         // 1/s: how fast the revs climb to where speed and throttle put them
    float revFall = 2.5f;      // 1/s: how fast they drop back

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    float IdleVolume() const;
    float RevVolume() const;
    float Revs() const { return revs_; }  // 0 ticking over .. 1 flat out
    float Rate() const;                   // the playback rate the loops are given

private:
    void Silence();
    engine::Handle<engine::AudioSource> idle_, rev_;
    MotionProbe motion_;
    float revs_ = 0;
};

}  // namespace game
