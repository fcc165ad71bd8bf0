/*
 * Connects a component in the scene to its world's AudioSystem, which owns the voices. The source
 * keeps the settings and the resolved clip; play and stop requests are passed on, and without an
 * AudioSystem they do nothing.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace engine {

SKY_COMPONENT(AudioSource) {
    b.Field("clip", &AudioSource::clip);
    b.Field("volume", &AudioSource::volume);
    b.Field("mute", &AudioSource::mute);
    b.Field("loop", &AudioSource::loop);
    b.Field("playOnAwake", &AudioSource::playOnAwake);
    b.Field("pitch", &AudioSource::pitch);
    // The names stand in the order of the enum's values.
    b.Enum("group", &AudioSource::group, {"Effects", "Music"});
    b.Op("Play", &AudioSource::Play);
    b.Op("Stop", &AudioSource::Stop);
    // PlayOneShot is overloaded and takes a second argument, so scene data gets the wrapper with
    // one name.
    b.Op("PlayOneShot", &AudioSource::PlayOneShotNamed);
}

namespace {
AudioSystem* SystemOf(const AudioSource& s) { return s.world().GetSystem<AudioSystem>(); }
}  // namespace

// Looks the name up only when it differs from the last one tried. A failed lookup is remembered as
// well, so a missing file is not probed and reported on each call.
AudioClip* AudioSource::Clip() {
    if (clip != resolved_) {
        resolved_ = clip;
        clip_ = clip.empty() ? nullptr : Audio::LoadClip(clip);
    }
    return clip_;
}

void AudioSource::SetClip(AudioClip* c) {
    clip_ = c;
    clip = c ? c->name : std::string();
    // Marks the name as already resolved; otherwise Clip() would look it up and replace the clip
    // set here.
    resolved_ = clip;
}

void AudioSource::OnLoaded() { Clip(); }
void AudioSource::Awake() { Clip(); }

void AudioSource::OnEnable() {
    if (playOnAwake && Clip()) Play();
}

void AudioSource::OnDisable() {
    if (AudioSystem* system = SystemOf(*this)) system->Stop(*this);
}

bool AudioSource::CanPlay(const char* what) const {
    if (!IsActiveAndEnabled()) {
        Log::Warning(std::string("audio: ") + what + " on '" + gameObject().Path() +
                     "' ignored: the source is disabled or its object inactive");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (AudioSystem* system = SystemOf(*this)) system->Play(*this);
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    // A null clip returns quietly, before CanPlay can warn: LoadClip has already reported a
    // missing file.
    if (!c || !CanPlay("PlayOneShot")) return;
    if (AudioSystem* system = SystemOf(*this)) system->PlayOneShot(*this, *c, volumeScale);
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
    // The clip is loaded before the source is checked, so a disabled source still brings it into
    // the cache.
    PlayOneShot(Audio::LoadClip(clipName), volumeScale);
}

void AudioSource::Stop() {
    if (AudioSystem* system = SystemOf(*this)) system->Stop(*this);
}

bool AudioSource::IsPlaying() const {
    AudioSystem* system = SystemOf(*this);
    return system && system->IsPlaying(*this);
}

}  // namespace engine
