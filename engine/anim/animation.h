#pragma once
// Plays keyframed clips on its object and the objects below it; one clip at a time.
//
//   {"type": "Animation", "clips": ["wakeup", "fly"], "playAutomatically": true}
//
// Clips come from <root>/scenes/anim/<name>.clip.json when the component starts (or at the
// first call that needs them). Playback advances on scaled time once a frame after Update and
// the routines, before LateUpdate; clip events call operations by name on this object.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/anim_clip.h"
#include "engine/anim/anim_system.h"
#include "engine/anim/clip_pose.h"
#include "engine/core/component.h"

namespace engine {

// Playback of one clip of an Animation. `speed` and `wrapMode` may be changed at any time;
// speed 0 holds both the pose and the time.
class AnimationState {
public:
    float speed = 1;    // 0 or more
    WrapMode wrapMode;  // the clip's own unless changed
    double time = 0;    // seconds played since it started, times speed (not wrapped)

    const std::string& name() const { return name_; }
    float length() const { return clip_->length; }
    double normalizedTime() const { return time / clip_->length; }
    bool playing() const { return playing_; }
    const AnimClip& clip() const { return *clip_; }

private:
    friend class Animation;
    AnimationState(std::string name, std::shared_ptr<const AnimClip> clip);
    std::string name_;
    std::shared_ptr<const AnimClip> clip_;
    animdetail::ClipPose pose_;
    bool playing_ = false;
    bool fresh_ = false;       // started since the last step: events at the start time are due
    double posedAt_ = -1;      // time of the pose last written
};

class Animation : public Component, private animdetail::Stepped {
public:
    std::string clip;                // the default clip; empty: the first of `clips`
    std::vector<std::string> clips;  // names of clip files to load
    bool playAutomatically = true;   // plays the default clip when starting and when re-enabled

    // Plays the clip from its start and stops the others; a clip already playing carries on
    // from where it is (Rewind restarts it). False, with an error, for an unknown clip.
    bool Play();
    bool Play(std::string_view name);
    void Stop();                       // every clip; their times go back to 0, the pose stays
    void Stop(std::string_view name);
    void Rewind();                     // back to time 0 (events at 0 fire again) without stopping
    void Rewind(std::string_view name);
    bool IsPlaying() const;            // any clip
    bool IsPlaying(std::string_view name) const;
    void SetSpeed(std::string_view name, float speed);
    // nullptr, with an error, for an unknown clip.
    AnimationState* State(std::string_view name);
    const std::string& DefaultClip() const;  // empty when there is none

    // Adds (or replaces) a clip made in code or loaded by the library.
    void AddClip(std::string name, std::shared_ptr<const AnimClip> data);
    bool AddClip(std::string name);  // from <root>/scenes/anim/<name>.clip.json
    size_t ClipCount() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    // The operations scenes and events call: "Play", "Stop", "Rewind" (default clip / all),
    // "PlayClip", "StopClip" (by name).
    void PlayDefault() { Play(); }
    void StopAll() { Stop(); }
    void RewindAll() { Rewind(); }
    void PlayClip(const std::string& name) { Play(name); }
    void StopClip(const std::string& name) { Stop(name); }

private:
    unsigned StepAnimation(float deltaTime) override;
    void Step(AnimationState& s, float deltaTime);
    void EnsureLoaded() const;
    AnimationState* Find(std::string_view name) const;
    AnimationState* Lookup(std::string_view name) const;  // reports an unknown name once
    std::string Owner() const;

    mutable std::vector<std::unique_ptr<AnimationState>> states_;
    mutable bool loaded_ = false;
    mutable std::unordered_set<std::string> reported_;
    animdetail::AnimSystem* system_ = nullptr;
    bool started_ = false;
    unsigned generation_ = 0;  // bumped by every Play, Stop and Rewind: an event may call them
};

}  // namespace engine
