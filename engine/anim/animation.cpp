/*
 * Plays one keyframed clip at a time on an object, loading clips by name when they are first
 * needed. Play, Stop and Rewind only change flags and times in a clip's state; the pose is written
 * and events are sent later, when StepAnimation hands the playing state to Step. An event may call
 * back into the component, so those calls bump generation_, and Step gives up its work when the
 * number has moved. Lookups that take a name from game code go through Lookup, which loads first
 * and reports an unknown name.
 */
#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/anim/anim_events.h"
#include "engine/anim/anim_library.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace engine {

// Scene data and events reach these members by the strings given here, so renaming a string breaks
// the data that uses it.
SKY_COMPONENT(Animation) {
    b.Field("clip", &Animation::clip);
    b.Field("clips", &Animation::clips);
    b.Field("playAutomatically", &Animation::playAutomatically);
    b.Op("Play", &Animation::PlayDefault);
    b.Op("Stop", &Animation::StopAll);
    b.Op("Rewind", &Animation::RewindAll);
    b.Op("PlayClip", &Animation::PlayClip);
    b.Op("StopClip", &Animation::StopClip);
}

// Needs a non-null clip. wrapMode is declared before clip_, so it is read from the parameter
// before the pointer is moved out; reordering the members would read a moved-from pointer.
AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimClip> clip)
    : wrapMode(clip->wrapMode), name_(std::move(name)), clip_(std::move(clip)) {}

void Animation::Awake() {
    system_ = &animdetail::AnimSystem::For(world());
    system_->Add(this);
}

void Animation::OnDestroy() {
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

void Animation::Start() {
    started_ = true;
    EnsureLoaded();
    // A clip file that failed to load has been reported already.
    if (playAutomatically && Find(DefaultClip())) Play();
}

// Does nothing until Start has run. Play leaves a state that is still playing where it was, so
// only a stopped clip begins again here.
void Animation::OnEnable() {
    if (started_ && playAutomatically && Find(DefaultClip())) Play();
}

std::string Animation::Owner() const { return "Animation on '" + gameObject().Path() + "'"; }

// Runs once: a clip that failed is not tried again, and names put in the fields later are not
// loaded. A name already present is skipped, so a clip added in code wins over a file of the same
// name.
void Animation::EnsureLoaded() const {
    if (loaded_) return;
    loaded_ = true;
    auto load = [this](const std::string& name) {
        if (name.empty() || Find(name)) return;
        if (auto data = AnimLibrary::Clip(name)) states_.emplace_back(new AnimationState(name, std::move(data)));
    };
    for (const std::string& name : clips) load(name);
    load(clip);
}

AnimationState* Animation::Find(std::string_view name) const {
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

AnimationState* Animation::Lookup(std::string_view name) const {
    EnsureLoaded();
    if (AnimationState* s = Find(name)) return s;
    // Once per name: game code may ask every frame.
    if (reported_.insert(std::string(name)).second) {
        if (name.empty())
            Log::Error(Owner() + " has no clip to play");
        else
            Log::Error(Owner() + ": no clip named '" + std::string(name) + "'");
    }
    return nullptr;
}

// With both fields empty, the first clip added in code is the default. A name set in `clip` is
// returned even if its file failed to load, which is why Start checks it with Find.
const std::string& Animation::DefaultClip() const {
    static const std::string none;
    EnsureLoaded();
    if (!clip.empty()) return clip;
    if (!clips.empty()) return clips.front();
    return states_.empty() ? none : states_.front()->name_;
}

bool Animation::Play() { return Play(DefaultClip()); }

bool Animation::Play(std::string_view name) {
    AnimationState* s = Lookup(name);
    if (!s) return false;
    bool changed = false;
    for (auto& o : states_)
        if (o.get() != s && o->playing_) {
            o->playing_ = false;
            o->time = 0;
            changed = true;
        }
    // A clip already playing leaves generation_ alone, so an event that plays its own clip again
    // does not cut off the events still due in that step.
    if (!s->playing_) {
        s->playing_ = true;
        s->time = 0;
        s->fresh_ = true;
        s->posedAt_ = -1;
        changed = true;
    }
    if (changed) ++generation_;
    return true;
}

void Animation::Stop() {
    EnsureLoaded();
    for (auto& s : states_) {
        s->playing_ = false;
        s->time = 0;
    }
    ++generation_;
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = Lookup(name)) {
        s->playing_ = false;
        s->time = 0;
        ++generation_;
    }
}

void Animation::Rewind() {
    EnsureLoaded();
    for (auto& s : states_) {
        s->time = 0;
        s->fresh_ = true;
        s->posedAt_ = -1;
    }
    ++generation_;
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = Lookup(name)) {
        s->time = 0;
        s->fresh_ = true;
        s->posedAt_ = -1;
        ++generation_;
    }
}

bool Animation::IsPlaying() const {
    EnsureLoaded();
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->playing_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    AnimationState* s = Lookup(name);
    return s && s->playing_;
}

// Step clamps too, because `speed` can also be written directly through State().
void Animation::SetSpeed(std::string_view name, float speed) {
    AnimationState* s = Lookup(name);
    if (!s) return;
    if (speed < 0) {
        Log::Warning(Owner() + ": clips do not play backwards; speed " + std::to_string(speed) + " of '" +
                     std::string(name) + "' taken as 0");
        speed = 0;
    }
    s->speed = speed;
}

AnimationState* Animation::State(std::string_view name) { return Lookup(name); }

void Animation::AddClip(std::string name, std::shared_ptr<const AnimClip> data) {
    if (!data) return;
    if (AnimationState* s = Find(name)) {
        // The state is overwritten in place, so pointers from State() stay valid, but time returns
        // to 0, speed to 1 and wrapMode to the new clip's. Only whether it was playing carries
        // over.
        bool playing = s->playing_;
        *s = AnimationState(std::move(name), std::move(data));
        s->playing_ = playing;
        s->fresh_ = playing;
        ++generation_;
        return;
    }
    states_.emplace_back(new AnimationState(std::move(name), std::move(data)));
}

bool Animation::AddClip(std::string name) {
    auto data = AnimLibrary::Clip(name);
    if (!data) return false;
    AddClip(std::move(name), std::move(data));
    return true;
}

size_t Animation::ClipCount() const {
    EnsureLoaded();
    return states_.size();
}

unsigned Animation::StepAnimation(float dt) {
    if (!started_ || !IsActiveAndEnabled()) return 0;
    for (auto& s : states_)
        if (s->playing_) {
            // Events inside Step may add clips and grow states_. The reference survives, since the
            // vector holds pointers, but the loop's iterator may not, hence the return straight
            // after.
            Step(*s, dt);
            return 0;  // only one clip plays at a time
        }
    return 0;
}

void Animation::Step(AnimationState& s, float dt) {
    const unsigned generation = generation_;
    const double length = s.clip_->length;
    const double from = s.time;
    const bool fresh = s.fresh_;
    s.fresh_ = false;
    const double to = from + double(dt) * double(std::max(0.f, s.speed));
    s.time = to;
    // With speed 0 the time stays at posedAt_, so the pose is not written again.
    if (fresh || to != s.posedAt_) {
        s.posedAt_ = to;
        s.pose_.Apply(*s.clip_, gameObject(), float(WrapTime(s.wrapMode, to, length)), "Animation");
        // A one-shot clip that switches its own object off has played out: the next activation
        // starts it from the beginning instead of resuming at the moment it hid itself.
        if (s.wrapMode != WrapMode::Loop && s.wrapMode != WrapMode::PingPong && !IsDestroyed() &&
            !gameObject().ActiveInHierarchy()) {
            // Clearing playing_ is what lets the Play in OnEnable start from 0. Events due in this
            // step are dropped.
            s.playing_ = false;
            s.time = 0;
            ++generation_;
            return;
        }
    }
    animdetail::Passes passes = s.wrapMode == WrapMode::Loop       ? animdetail::Passes::Repeat
                                : s.wrapMode == WrapMode::PingPong ? animdetail::Passes::PingPong
                                                                   : animdetail::Passes::Single;
    animdetail::ForEachEventReached(s.clip_->events, length, passes, from, to, fresh, [&](const AnimEvent& e) {
        Reflection::Send(gameObject(), e.op, e.arg);
        return generation == generation_ && !IsDestroyed();
    });
    // An event at the end may have called Rewind. `to` is still past the length, so going on would
    // stop the clip that was just restarted.
    if (generation != generation_ || IsDestroyed()) return;
    if (s.wrapMode == WrapMode::Once && to >= length) {
        s.playing_ = false;
        s.time = 0;
    }
}

}  // namespace engine
