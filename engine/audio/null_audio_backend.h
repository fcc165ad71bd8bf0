#pragma once
// The backend of headless runs and tests: no device, just a record of every call and a model
// of what a player would be hearing, worked out from clip lengths and the clock.
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

struct AudioEvent {
    enum class Kind { Start, Stop, Volume, Pitch, Pause, Resume };
    Kind kind = Kind::Start;
    VoiceId voice = 0;     // 0 for Pause and Resume
    // Names are kept by the backend (each distinct one once), so recording a voice allocates
    // nothing once its clip and source have been heard before; valid while the backend lives.
    std::string_view clip;    // clip name
    std::string_view source;  // object path of the source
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
    std::string_view clip;    // kept by the backend, like AudioEvent's
    std::string_view source;
    float volume = 0;
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    double startedAt = 0;  // real seconds
    double position = 0;   // seconds of the clip played so far (wrapped for loops)
};

// The recording's window of calls, oldest first: it grows to its limit and then overwrites
// the oldest, so a long run keeps a fixed amount of memory and records without allocating.
class AudioEventLog {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = AudioEvent;
        using difference_type = std::ptrdiff_t;
        using pointer = const AudioEvent*;
        using reference = const AudioEvent&;
        Iterator() = default;
        Iterator(const AudioEventLog* log, size_t i) : log_(log), i_(i) {}
        reference operator*() const { return (*log_)[i_]; }
        pointer operator->() const { return &(*log_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++i_;
            return was;
        }
        bool operator==(const Iterator& o) const { return i_ == o.i_; }

    private:
        const AudioEventLog* log_ = nullptr;
        size_t i_ = 0;
    };

    size_t size() const { return buf_.size(); }
    bool empty() const { return buf_.empty(); }
    const AudioEvent& operator[](size_t i) const { return buf_[(head_ + i) % buf_.size()]; }
    const AudioEvent& front() const { return (*this)[0]; }
    const AudioEvent& back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    // Appends, dropping the oldest so that at most `limit` remain.
    void Push(const AudioEvent& e, size_t limit);
    void Reserve(size_t n) { buf_.reserve(n); }  // the window's room, made once
    void Clear() {
        buf_.clear();
        head_ = 0;
    }

private:
    void Straighten();  // oldest first from index 0 again

    std::vector<AudioEvent> buf_;
    size_t head_ = 0;  // index of the oldest once the window has wrapped
};

// One copy of each name for a recording's life: bytes in large blocks found through a sorted
// index, both made up front, so that a new car's or person's name seldom allocates.
class NameStore {
public:
    NameStore();
    std::string_view Keep(std::string_view name);  // stays valid while the store lives

private:
    static constexpr size_t kBlock = 32 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = kBlock;  // bytes taken in the last block
    std::vector<std::string_view> sorted_;
};

class NullAudioBackend final : public AudioBackend {
public:
    NullAudioBackend();
    const char* Name() const override { return "null"; }
    void SetClock(double seconds, long long frame) override;
    void Start(const VoiceStart& voice) override;
    void Stop(VoiceId id) override;
    void SetVolume(VoiceId id, float volume) override;
    void SetPitch(VoiceId id, float pitch) override;
    void SetPaused(bool paused) override;
    bool IsPlaying(VoiceId id) const override;

    // Every call, oldest first; the oldest are dropped beyond RecordLimit (long headless runs).
    const AudioEventLog& Events() const { return events_; }
    std::vector<AudioEvent> Events(AudioEvent::Kind kind, std::string_view clip = {}) const;
    void ClearEvents() { events_.Clear(); }
    void SetRecordLimit(size_t limit);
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
    std::string_view Keep(std::string_view name);  // the backend's own copy of a name

    std::vector<Voice> voices_;
    AudioEventLog events_;
    NameStore names_;
    size_t limit_ = 20000;
    double now_ = 0;
    long long frame_ = 0;
    bool paused_ = false;
};

}  // namespace engine
