#pragma once
// Where voices end up: the speakers (SdlMixerBackend) or a recording (NullAudioBackend).
// The AudioSystem works out every volume; a backend only starts, stops and scales voices.
#include <cstdint>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = uint32_t;  // 0 is never a voice

struct VoiceStart {
    VoiceId id = 0;
    const AudioClip* clip = nullptr;
    float volume = 1;     // effective: source, one-shot scale, mute and listener, 0..1
    float pitch = 1;      // playback speed; 1 is as recorded
    bool loop = false;
    bool oneShot = false;
    std::string_view source;  // object path of the source, for records and messages; valid
                              // only during Start (a backend keeps its own copy)
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;

    // Real seconds and the frame number, given before every call; the recording stamps its
    // entries with them and plays its voices forward by them.
    virtual void SetClock(double /*seconds*/, long long /*frame*/) {}
    // Makes the clip ready to start without a hitch (decodes it); false if it cannot.
    virtual bool Prepare(const AudioClip&) { return true; }

    virtual void Start(const VoiceStart& voice) = 0;
    virtual void Stop(VoiceId id) = 0;
    virtual void SetVolume(VoiceId id, float volume) = 0;
    // A looping voice's playback speed while it plays (an engine following its revs); other
    // voices keep the pitch they started with.
    virtual void SetPitch(VoiceId id, float pitch) = 0;
    virtual void SetPaused(bool paused) = 0;
    // Started and neither stopped nor run out; a paused voice still counts.
    virtual bool IsPlaying(VoiceId id) const = 0;
};

}  // namespace engine
