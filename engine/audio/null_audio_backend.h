#pragma once
// The backend of headless runs and tests: no device, just a record of every call and a model
// of what a player would be hearing, worked out from clip lengths and the clock.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

struct AudioEvent {
    enum class Kind { Start, Stop, Volume, Pitch, Pause, Resume };
    Kind kind = Kind::Start;
    VoiceId voice = 0;     // 0 for Pause and Resume
    std::string clip;      // clip name
    std::string source;    // object path of the source
    float volume = 0;      // effective volume (Start, Volume)
    float pitch = 1;       // (Start, Pitch)
    bool loop = false;
    bool oneShot = false;
    long long frame = 0;
    double time = 0;       // real seconds
};

// A voice in progress at the backend's clock.
struct SoundingVoice {
    VoiceId id = 0;
    std::string clip;
    std::string source;
    float volume = 0;
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    double startedAt = 0;  // real seconds
    double position = 0;   // seconds of the clip played so far (wrapped for loops)
};

class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    void SetClock(double seconds, long long frame) override;
    void Start(const VoiceStart& voice) override;
    void Stop(VoiceId id) override;
    void SetVolume(VoiceId id, float volume) override;
    void SetPitch(VoiceId id, float pitch) override;
    void SetPaused(bool paused) override;
    bool IsPlaying(VoiceId id) const override;

    // Every call, oldest first; the oldest are dropped beyond RecordLimit (long headless runs).
    const std::deque<AudioEvent>& Events() const { return events_; }
    std::vector<AudioEvent> Events(AudioEvent::Kind kind, std::string_view clip = {}) const;
    void ClearEvents() { events_.clear(); }
    void SetRecordLimit(size_t limit) { limit_ = limit; }
    // Voices in progress now, in start order, silent ones included.
    std::vector<SoundingVoice> Sounding() const;
    // What the player hears now: sounding, above zero volume and not paused.
    std::vector<SoundingVoice> Heard() const;
    int HeardCount(std::string_view clip) const;
    int StartCount(std::string_view clip) const;
    bool Paused() const { return paused_; }
    double Clock() const { return now_; }

private:
    struct Voice {
        SoundingVoice info;
        float duration = 0;       // real seconds the clip takes at its pitch
        double playedBefore = 0;  // seconds played before the last resume
        double resumedAt = 0;
    };
    double Played(const Voice& v) const;
    bool Ended(const Voice& v) const;
    Voice* Find(VoiceId id);
    void Record(AudioEvent e);

    std::vector<Voice> voices_;
    std::deque<AudioEvent> events_;
    size_t limit_ = 20000;
    double now_ = 0;
    long long frame_ = 0;
    bool paused_ = false;
};

}  // namespace engine
