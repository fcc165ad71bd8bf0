/*
 * Tracks the voices sources have started and keeps the backend in step with them. Play and
 * PlayOneShot go through Launch, which starts a voice and records the volume and pitch it was
 * given. Sync compares those records with the sources' present values and sends only the
 * differences. Voices leave the list when stopped, when their source is destroyed, or at the end
 * of a frame once the backend says they have run out. The backend's clock is set ahead of these
 * calls, since a recording backend stamps its entries with it.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Keeps the speed above zero: 0, negative values and NaN all become 0.01.
float VoicePitch(const AudioSource& source) { return source.pitch > 0.01f ? source.pitch : 0.01f; }

// GameObject::Path() written into a buffer that keeps its capacity between voices.
void AppendPath(const GameObject& object, std::string& out) {
    // Parents are written first, so the path reads from the top down, as in "Street/Car/Engine".
    if (const GameObject* parent = object.Parent()) {
        AppendPath(*parent, out);
        out += '/';
    }
    out += object.name;
}
}  // namespace

// The scale has no upper limit of its own, so a one-shot can make up for a quiet source: volume
// 0.8, scale 1.5, listener 0.5 and group 1 give 0.6. The product is then capped at 1.
float EffectiveVolume(const AudioSource& source, float scale) {
    if (source.mute) return 0;
    float v = std::clamp(source.volume, 0.f, 1.f) * std::max(scale, 0.f) * Audio::GetListenerVolume() *
              Audio::GetGroupVolume(source.group);
    return std::clamp(v, 0.f, 1.f);
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // Fills in a backend when none was given, as the rest of the class uses backend_ without a
    // null check.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    // Room for a busy street's voices and a deep object's path: a voice allocates nothing.
    voices_.reserve(128);
    path_.reserve(256);
    Tick();
    // paused_ mirrors what the backend was last told, so a pause set before this system existed is
    // passed on here.
    if (AudioListener::pause) {
        paused_ = true;
        backend_->SetPaused(true);
    }
}

AudioSystem::~AudioSystem() {
    Tick();
    for (const Voice& v : voices_) backend_->Stop(v.id);
}

void AudioSystem::Tick() { backend_->SetClock(Time::unscaledTime, Time::frameCount); }

VoiceId AudioSystem::Launch(AudioSource& source, const AudioClip& clip, float scale, bool oneShot, bool loop) {
    Tick();
    // Scene data can flip the pause static without calling Sync. Catching up first makes the new
    // voice start under the right pause state.
    if (AudioListener::pause != paused_) Sync();
    VoiceStart start;
    start.id = nextId_++;
    // Zero is never a voice, so the counter skips it when it wraps around.
    if (nextId_ == 0) nextId_ = 1;
    start.clip = &clip;
    start.volume = EffectiveVolume(source, scale);
    start.pitch = VoicePitch(source);
    start.loop = loop;
    start.oneShot = oneShot;
    path_.clear();
    AppendPath(source.gameObject(), path_);
    // A view into path_, which the next Launch overwrites.
    start.source = path_;
    backend_->Start(start);
    voices_.push_back(Voice{start.id, &source, scale, oneShot, start.volume, loop, start.pitch});
    return start.id;
}

void AudioSystem::Play(AudioSource& source) {
    // Picks up a changed clip name. With no clip the call ends here and a voice already playing
    // goes on.
    AudioClip* clip = source.Clip();
    if (!clip) return;
    Tick();
    // There is at most one such voice per source, because the old one is removed before the new
    // one is launched.
    auto main = std::find_if(voices_.begin(), voices_.end(),
                             [&](const Voice& v) { return v.source == &source && !v.oneShot; });
    if (main != voices_.end()) {
        backend_->Stop(main->id);
        voices_.erase(main);
    }
    Launch(source, *clip, 1, false, source.loop);
}

void AudioSystem::PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
    Launch(source, clip, volumeScale, true, false);
}

void AudioSystem::Stop(AudioSource& source) { Drop(&source, true); }

void AudioSystem::Drop(const AudioSource* source, bool stopVoices) {
    Tick();
    // The others keep their order, closed up in place (a stable partition would take a buffer
    // from the heap each time a source falls silent).
    size_t kept = 0;
    // Dropping A from A B A C moves B to slot 0 and C to slot 1; kept ends at 2 and the tail is
    // erased.
    for (size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].source == source) {
            if (stopVoices) backend_->Stop(voices_[i].id);
        } else {
            if (kept != i) voices_[kept] = std::move(voices_[i]);
            ++kept;
        }
    }
    voices_.erase(voices_.begin() + std::ptrdiff_t(kept), voices_.end());
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    // Sets the clock directly because Tick is not const.
    backend_->SetClock(Time::unscaledTime, Time::frameCount);
    for (const Voice& v : voices_)
        if (v.source == &source && backend_->IsPlaying(v.id)) return true;
    return false;
}

void AudioSystem::Sync() {
    Tick();
    if (AudioListener::pause != paused_) {
        paused_ = AudioListener::pause;
        backend_->SetPaused(paused_);
    }
    for (Voice& v : voices_) {
        float now = EffectiveVolume(*v.source, v.scale);
        if (now != v.sent) {
            v.sent = now;
            backend_->SetVolume(v.id, now);
        }
        // This is the loop flag the voice was launched with, not the source's present one; voices
        // started without it keep their pitch.
        if (!v.loop) continue;
        float pitch = VoicePitch(*v.source);
        if (pitch != v.pitch) {
            v.pitch = pitch;
            backend_->SetPitch(v.id, pitch);
        }
    }
}

void AudioSystem::OnFrameStart() { Sync(); }

void AudioSystem::OnEndFrame() {
    Sync();
    // Asked after Sync has set the clock, so voices that ended by this frame are let go now.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [this](const Voice& v) { return !backend_->IsPlaying(v.id); }),
                  voices_.end());
}

void AudioSystem::OnComponentDestroyed(Component* component) {
    // Voices hold a raw pointer to their source, and Sync reads through it, so they have to go
    // before the source does.
    if (auto* source = dynamic_cast<AudioSource*>(component)) Drop(source, true);
}

std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless) {
    if (headless) return std::make_unique<NullAudioBackend>();
    std::string error;
    if (auto real = SdlMixerBackend::Open(&error)) return real;
    Log::Warning("audio: " + error + "; the game plays silently");
    return std::make_unique<NullAudioBackend>();
}

}  // namespace engine
