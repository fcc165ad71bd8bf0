/*
 * Imitates playback by arithmetic alone: a voice holds the real seconds it has played and the
 * seconds it lasts, and comparing the two tells whether it has ended. Time moves only in SetClock,
 * so queries between two calls see one frozen instant, and events are stamped with that call's
 * seconds and frame. Events go through Record into a bounded log, while Sounding and Heard work
 * from the voices themselves. Names are copied into NameStore, so an event can outlast its voice.
 */
#include "engine/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace engine {

void NullAudioBackend::SetClock(double seconds, long long frame) {
    now_ = seconds;
    frame_ = frame;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return Ended(v); }),
                  voices_.end());
}

void NullAudioBackend::Start(const VoiceStart& start) {
    Voice v;
    v.info.id = start.id;
    v.info.clip = start.clip ? Keep(start.clip->name) : std::string_view();
    v.info.source = Keep(start.source);
    v.info.volume = start.volume;
    v.info.pitch = start.pitch;
    v.info.loop = start.loop;
    v.info.oneShot = start.oneShot;
    v.info.startedAt = now_;
    // A pitch of zero or below counts as 1 for the length, while info keeps the value as given.
    float pitch = start.pitch > 0 ? start.pitch : 1;
    v.duration = start.clip ? start.clip->length / pitch : 0;
    v.resumedAt = now_;
    voices_.push_back(v);

    AudioEvent e;
    e.kind = AudioEvent::Kind::Start;
    e.voice = start.id;
    e.clip = v.info.clip;
    e.source = v.info.source;
    e.volume = start.volume;
    e.pitch = start.pitch;
    e.loop = start.loop;
    e.oneShot = start.oneShot;
    Record(std::move(e));
}

void NullAudioBackend::Stop(VoiceId id) {
    AudioEvent e;
    e.kind = AudioEvent::Kind::Stop;
    e.voice = id;
    // The details are copied before the erase, which invalidates v. An unknown id is still
    // recorded, with the details left at their defaults.
    if (Voice* v = Find(id)) {
        e.clip = v->info.clip;
        e.source = v->info.source;
        e.volume = v->info.volume;
        e.oneShot = v->info.oneShot;
        e.loop = v->info.loop;
        voices_.erase(voices_.begin() + (v - voices_.data()));
    }
    Record(std::move(e));
}

void NullAudioBackend::SetVolume(VoiceId id, float volume) {
    AudioEvent e;
    e.kind = AudioEvent::Kind::Volume;
    e.voice = id;
    e.volume = volume;
    if (Voice* v = Find(id)) {
        v->info.volume = volume;
        e.clip = v->info.clip;
        e.source = v->info.source;
        e.oneShot = v->info.oneShot;
        e.loop = v->info.loop;
    }
    Record(std::move(e));
}

void NullAudioBackend::SetPitch(VoiceId id, float pitch) {
    Voice* v = Find(id);
    // Only loops change pitch while playing. The negated test also turns away NaN, and a refused
    // call leaves no event.
    if (!v || !v->info.loop || !(pitch > 0) || pitch == v->info.pitch) return;
    // The clip carries on from where it is, at the new speed: real time played is rescaled so
    // that time × pitch (the clip position) stays the same.
    const float old = v->info.pitch > 0 ? v->info.pitch : 1;
    // Played reads resumedAt, so this must come before the reset below. For a 4-second loop 1
    // second in, going from pitch 1 to 2 gives 0.5 played out of 2, still 1 second into the clip.
    v->playedBefore = Played(*v) * old / pitch;
    v->resumedAt = now_;
    v->duration = v->duration * old / pitch;
    v->info.pitch = pitch;
    AudioEvent e;
    e.kind = AudioEvent::Kind::Pitch;
    e.voice = id;
    e.clip = v->info.clip;
    e.source = v->info.source;
    e.volume = v->info.volume;
    e.pitch = pitch;
    e.loop = true;
    Record(std::move(e));
}

void NullAudioBackend::SetPaused(bool paused) {
    if (paused == paused_) return;
    // Pausing folds the running stretch into playedBefore, and resuming starts a new one. This has
    // to precede the change of paused_, because Played leaves the running stretch out once that is
    // set.
    for (Voice& v : voices_) {
        if (paused)
            v.playedBefore = Played(v);
        else
            v.resumedAt = now_;
    }
    paused_ = paused;
    AudioEvent e;
    e.kind = paused ? AudioEvent::Kind::Pause : AudioEvent::Kind::Resume;
    Record(std::move(e));
}

bool NullAudioBackend::IsPlaying(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.info.id == id) return !Ended(v);
    return false;
}

std::vector<AudioEvent> NullAudioBackend::Events(AudioEvent::Kind kind, std::string_view clip) const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : events_)
        if (e.kind == kind && (clip.empty() || e.clip == clip)) out.push_back(e);
    return out;
}

std::vector<SoundingVoice> NullAudioBackend::Sounding() const {
    std::vector<SoundingVoice> out;
    for (const Voice& v : voices_) {
        if (Ended(v)) continue;
        SoundingVoice s = v.info;
        double played = Played(v);
        float pitch = v.info.pitch > 0 ? v.info.pitch : 1;
        s.position = played * pitch;
        // Wraps in real time, then converts to clip time: a 2-second clip at pitch 2 has duration
        // 1, so after 3.25 seconds the remainder 0.25 gives position 0.5.
        if (v.info.loop && v.duration > 0) s.position = std::fmod(played, double(v.duration)) * pitch;
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<SoundingVoice> NullAudioBackend::Heard() const {
    std::vector<SoundingVoice> out;
    if (paused_) return out;
    for (SoundingVoice& s : Sounding())
        if (s.volume > 0) out.push_back(std::move(s));
    return out;
}

int NullAudioBackend::HeardCount(std::string_view clip) const {
    int n = 0;
    for (const SoundingVoice& s : Heard()) n += s.clip == clip;
    return n;
}

int NullAudioBackend::StartCount(std::string_view clip) const {
    int n = 0;
    for (const AudioEvent& e : events_) n += e.kind == AudioEvent::Kind::Start && e.clip == clip;
    return n;
}

double NullAudioBackend::Played(const Voice& v) const {
    return v.playedBefore + (paused_ ? 0.0 : std::max(0.0, now_ - v.resumedAt));
}

// Loops never end by themselves; they stay until Stop. Without a clip the duration is 0, so a
// voice that does not loop has ended from the start.
bool NullAudioBackend::Ended(const Voice& v) const { return !v.info.loop && Played(v) >= v.duration; }

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.info.id == id) return &v;
    return nullptr;
}

void NullAudioBackend::Record(AudioEvent e) {
    e.frame = frame_;
    e.time = now_;
    events_.Push(e, limit_);
}

std::string_view NullAudioBackend::Keep(std::string_view name) { return names_.Keep(name); }

NameStore::NameStore() {
    blocks_.reserve(64);
    sorted_.reserve(4096);
}

std::string_view NameStore::Keep(std::string_view name) {
    if (name.empty()) return {};
    auto at = std::lower_bound(sorted_.begin(), sorted_.end(), name);
    if (at != sorted_.end() && *at == name) return *at;
    char* bytes;
    if (name.size() > kBlock / 4) {  // a very long name gets a block of its own
        blocks_.push_back(std::make_unique<char[]>(name.size()));
        bytes = blocks_.back().get();
        used_ = kBlock;  // and the next name a fresh block
    } else {
        // A name here is at most 8192 bytes, so moving on leaves fewer than that unused at the
        // block's end. Earlier views stay valid, since a block is never resized or freed while the
        // store lives.
        if (kBlock - used_ < name.size()) {
            blocks_.push_back(std::make_unique<char[]>(kBlock));
            used_ = 0;
        }
        bytes = blocks_.back().get() + used_;
        used_ += name.size();
    }
    std::copy(name.begin(), name.end(), bytes);
    return *sorted_.insert(at, std::string_view(bytes, name.size()));
}

NullAudioBackend::NullAudioBackend() {
    events_.Reserve(limit_);
    voices_.reserve(128);
}

void NullAudioBackend::SetRecordLimit(size_t limit) {
    limit_ = limit;
    events_.Reserve(limit_);
}

void AudioEventLog::Straighten() {
    if (head_ == 0) return;
    std::rotate(buf_.begin(), buf_.begin() + std::ptrdiff_t(head_), buf_.end());
    head_ = 0;
}

void AudioEventLog::Push(const AudioEvent& e, size_t limit) {
    if (limit == 0) {
        Clear();
        return;
    }
    if (buf_.size() < limit) {  // still filling (or the limit was raised)
        // push_back makes the new event the last one read only if the oldest is at index 0.
        Straighten();
        buf_.push_back(e);
        return;
    }
    if (buf_.size() > limit) {  // the limit was lowered: keep the newest
        Straighten();
        buf_.erase(buf_.begin(), buf_.begin() + std::ptrdiff_t(buf_.size() - limit));
    }
    // The window is exactly full here, so the new event replaces the oldest. With limit 3 and
    // events 1 2 3, pushing 4 leaves 4 2 3 with head_ at 1, read as 2 3 4.
    buf_[head_] = e;
    head_ = (head_ + 1) % buf_.size();
}

}  // namespace engine
