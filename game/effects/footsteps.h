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
    // hearingRange and measuring_ side by side first: a far walker of the crowd reads only
    // them of this object a frame.
    float hearingRange = 14;   // units from the camera

private:
    bool measuring_ = false;   // the walk has been sampled since it was last out of hearing

public:
    std::string clip = "footstep";
    float stepLength = 0.8f;   // units walked per step (strides lengthen when running)
    float volume = 0.5f;       // one-shot scale at the camera
    float minSpeed = 0.4f;     // slower than this is standing

    void Start() override;
    void LateUpdate() override;
    int Steps() const { return steps_; }

private:
    MotionProbe motion_;
    engine::AudioClip* clip_ = nullptr;  // looked up once
    float walked_ = 0;
    int steps_ = 0;
};

}  // namespace game
