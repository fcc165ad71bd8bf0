#pragma once
// Owns the backend and every voice of a world. Created by the runtime (or a test) and added
// with world.AddSystem; AudioSource components find it through their world.
//
// Each frame it passes the clock to the backend, applies pause and listener volume changes,
// and at the end of the frame sends volume/mute changes of playing sources to their voices (and
// pitch changes to their looping voices) and lets go of voices that have run out.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"

namespace engine {

class AudioSource;

class AudioSystem final : public System {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& Backend() const { return *backend_; }

    // The source's own clip from its start, replacing its previous one (one-shots carry on).
    void Play(AudioSource& source);
    // Another voice over whatever the source is playing; never loops.
    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale);
    // Every voice of the source, one-shots included.
    void Stop(AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;  // any voice, one-shots included
    int VoiceCount() const { return int(voices_.size()); }

    // Pause, listener volume, source volumes and looping pitches onto the voices now.
    void Sync();

    void OnFrameStart() override;
    void OnEndFrame() override;
    void OnComponentDestroyed(Component* component) override;

private:
    struct Voice {
        VoiceId id;
        AudioSource* source;
        float scale;  // one-shot volume scale
        bool oneShot;
        float sent;   // effective volume the backend has
        bool loop;
        float pitch;  // the pitch the backend has
    };
    VoiceId Launch(AudioSource& source, const AudioClip& clip, float scale, bool oneShot, bool loop);
    void Tick();
    void Drop(const AudioSource* source, bool stopVoices);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    bool paused_ = false;
    std::string path_;  // the launching source's path, rebuilt in place so a voice allocates nothing
};

// The source's volume as heard: its volume times the scale, the listener volume and its
// group's volume, 0 when muted; clamped to 0..1.
float EffectiveVolume(const AudioSource& source, float scale = 1);

// The backend for a run: the recording one when headless; otherwise SDL_mixer on the default
// device, falling back to the recording one (with a warning) when no device opens.
std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless);

}  // namespace engine
