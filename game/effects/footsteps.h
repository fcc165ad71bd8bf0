#pragma once
// Steps heard while a character walks or runs on something (not while flying, falling or
// standing): one footstep one-shot per stride from its own AudioSource, quieter with distance
// from the camera, silent beyond hearingRange (and well beyond it not even measured).
//
//   {"type": "Footsteps", "stepLength": 0.8, "volume": 0.5}
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "game/effects/motion_probe.h"

namespace game {

class Footsteps : public engine::Component {
public:
    // The next look's time first, then hearingRange and measuring_: a far walker of the crowd
    // reads only the first line of this object on the frames between its looks.
    static constexpr float kFarLookEvery = 0.25f;  // seconds at most between looks, well out of hearing
    static constexpr float kClosing = 60;          // m/s: camera and walker nearing each other, at most

private:
    double nextLook_ = 0;      // game time of the next look at the distance, while well out of hearing

public:
    float hearingRange = 14;   // units from the camera

private:
    bool measuring_ = false;   // the walk has been sampled since it was last out of hearing

public:
    std::string clip = "footstep";
    float stepLength = 0.8f;   // units walked per step (strides lengthen when running)
    float volume = 0.5f;       // one-shot scale at the camera
    float minSpeed = 0.4f;     // slower than this is standing

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    int Steps() const { return steps_; }

private:
    MotionProbe motion_;
    engine::AudioClip* clip_ = nullptr;  // looked up once
    float walked_ = 0;
    int steps_ = 0;
};

}  // namespace game
