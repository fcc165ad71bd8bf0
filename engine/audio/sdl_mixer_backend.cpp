#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/audio/loop_resampler.h"
#include "engine/audio/master_bus.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 128;
bool open_ = false;

int MixVolume(float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// A copy of 16-bit samples played faster or slower (linear interpolation); Mix_FreeChunk frees it.
Mix_Chunk* Resampled(const Mix_Chunk& in, int channels, float pitch) {
    const auto* src = reinterpret_cast<const Sint16*>(in.abuf);
    size_t frames = in.alen / (sizeof(Sint16) * channels);
    size_t outFrames = std::max<size_t>(1, size_t(double(frames) / pitch));
    auto* out = static_cast<Sint16*>(SDL_malloc(outFrames * channels * sizeof(Sint16)));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!out || !chunk) {
        SDL_free(out);
        SDL_free(chunk);
        return nullptr;
    }
    for (size_t i = 0; i < outFrames; ++i) {
        double at = double(i) * pitch;
        size_t a = std::min(size_t(at), frames - 1), b = std::min(a + 1, frames - 1);
        double t = at - double(a);
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = Sint16(std::lround(src[a * channels + c] * (1 - t) + src[b * channels + c] * t));
    }
    chunk->allocated = 1;
    chunk->abuf = reinterpret_cast<Uint8*>(out);
    chunk->alen = Uint32(outFrames * channels * sizeof(Sint16));
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

}  // namespace

// Each channel's samples reach ChannelToBus (a registered effect, before SDL's own volume and
// sum): they are added to the bus at the channel's running offset in this callback and
// silenced, so SDL sums only zeros; PostMix then writes the limited bus into the stream.
// A looping voice goes through LoopToBus instead: SDL keeps the channel running on the clip
// as recorded, but what reaches the bus is the loop read at the channel's current rate.
struct SdlMixerBackend::Bus {
    explicit Bus(int rate, int channels) : bus(rate, channels), channels(channels) {}
    MasterBus bus;
    int channels;
    std::array<std::atomic<float>, kMostChannels> gain{};  // channel volumes, set from the game thread
    std::array<std::atomic<float>, kMostChannels> rate{};  // looping channels' pitch, likewise
    std::array<size_t, kMostChannels> offset{};             // samples mixed so far this callback

    // What each channel's looping voice reads, one per channel for the backend's life: a loop
    // that starts on a channel takes its slot over, so starting one allocates nothing. The
    // mixer thread reads a slot only while that channel's loop effect is registered, and the
    // game thread writes it only between dropping the channel's effects and registering the
    // new one (both under SDL_mixer's audio lock).
    std::array<LoopResampler, kMostChannels> loops{};
    // The loops' rendering space: the mixer thread mixes the channels one after another.
    std::vector<int16_t> scratch = std::vector<int16_t>(4096);

    static void LoopToBus(int channel, void* stream, int len, void* self) {
        auto& b = *static_cast<Bus*>(self);
        std::memset(stream, 0, size_t(len));
        if (channel < 0 || channel >= kMostChannels) return;
        size_t n = size_t(len) / sizeof(Sint16);
        if (b.scratch.size() < n) b.scratch.resize(n);  // only if the device asks for bigger blocks
        LoopResampler& loop = b.loops[size_t(channel)];
        loop.SetRate(b.rate[size_t(channel)].load(std::memory_order_relaxed));
        loop.Render(b.scratch.data(), n / size_t(b.channels));
        b.bus.Add(b.offset[size_t(channel)], b.scratch.data(), n, b.gain[size_t(channel)].load(std::memory_order_relaxed));
        b.offset[size_t(channel)] += n;
    }

    static void ChannelToBus(int channel, void* stream, int len, void* self) {
        auto& b = *static_cast<Bus*>(self);
        if (channel < 0 || channel >= kMostChannels) return;
        size_t n = size_t(len) / sizeof(Sint16);
        b.bus.Add(b.offset[size_t(channel)], static_cast<const Sint16*>(stream), n,
                  b.gain[size_t(channel)].load(std::memory_order_relaxed));
        b.offset[size_t(channel)] += n;
        std::memset(stream, 0, size_t(len));
    }
    static void PostMix(void* self, Uint8* stream, int len) {
        auto& b = *static_cast<Bus*>(self);
        b.bus.Finish(reinterpret_cast<Sint16*>(stream), size_t(len) / sizeof(Sint16));
        b.offset.fill(0);
    }
};

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    if (open_) {
        *error = "the mixer is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning(std::string("audio: SDL_mixer has no OGG support (") + Mix_GetError() + ")");
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        *error = std::string("no sound device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    open_ = true;
    Mix_QuerySpec(&b->frequency_, &b->format_, &b->channels_);
    b->owner_.reserve(size_t(kMostChannels));  // channels grow without the table moving
    b->owner_.assign(size_t(Mix_AllocateChannels(kFirstChannels)), 0);
    if (b->format_ == AUDIO_S16SYS) {
        b->bus_ = std::make_unique<Bus>(b->frequency_, b->channels_);
        Mix_SetPostMix(&Bus::PostMix, b->bus_.get());
    } else {
        Log::Warning("audio: the device is not 16-bit; mixing without the limiter");
    }
    Log::Info(std::string("audio: ") + SDL_GetCurrentAudioDriver() + ", " + std::to_string(b->frequency_) + " Hz, " +
              std::to_string(b->channels_) + " channels");
    return b;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [key, chunk] : pitched_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

bool SdlMixerBackend::Prepare(const AudioClip& clip) { return ChunkFor(clip, 1) != nullptr; }

Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioClip& clip, float pitch) {
    auto it = chunks_.find(clip.path);
    if (it == chunks_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(clip.path.c_str());
        if (!chunk) Log::Error("audio clip '" + clip.name + "': cannot decode " + clip.path + " (" + Mix_GetError() + ")");
        it = chunks_.emplace(clip.path, chunk).first;  // a failure is remembered, not retried
    }
    Mix_Chunk* base = it->second;
    int hundredths = int(std::lround(pitch * 100));
    if (!base || hundredths == 100 || hundredths <= 0 || format_ != AUDIO_S16SYS) return base;
    auto key = std::make_pair(static_cast<const Mix_Chunk*>(base), hundredths);
    auto p = pitched_.find(key);
    if (p == pitched_.end()) p = pitched_.emplace(key, Resampled(*base, channels_, hundredths / 100.f)).first;
    return p->second ? p->second : base;
}

void SdlMixerBackend::Start(const VoiceStart& voice) {
    if (!voice.clip) return;
    if (paused_) {
        waiting_.push_back(Waiting{voice, std::string(voice.source)});
        return;
    }
    Launch(voice);
}

int SdlMixerBackend::FreeChannel() {
    for (size_t i = 0; i < owner_.size(); ++i)
        if (Mix_Playing(int(i)) == 0) return int(i);
    if (owner_.size() >= size_t(kMostChannels)) return -1;
    size_t first = owner_.size();
    owner_.resize(size_t(Mix_AllocateChannels(int(std::min(owner_.size() * 2, size_t(kMostChannels))))), 0);
    return first < owner_.size() ? int(first) : -1;
}

void SdlMixerBackend::Launch(const VoiceStart& voice) {
    // A looping voice on the bus is read at its rate as it plays, from the clip as recorded.
    const bool pitched = bus_ && voice.loop;
    Mix_Chunk* chunk = ChunkFor(*voice.clip, pitched ? 1 : voice.pitch);
    if (!chunk) return;
    int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("audio: no free channel for '" + voice.clip->name + "' from " + std::string(voice.source));
        return;
    }
    SetChannelVolume(channel, voice.volume);
    // Effects are dropped whenever a channel finishes, so each voice registers again, before it
    // starts so that not even its first block bypasses the bus.
    if (pitched) {
        bus_->rate[size_t(channel)].store(voice.pitch);
        // Nothing of an earlier voice may still read the slot while it is taken over.
        Mix_UnregisterAllEffects(channel);
        bus_->loops[size_t(channel)] =
            LoopResampler(reinterpret_cast<const int16_t*>(chunk->abuf), chunk->alen / (sizeof(Sint16) * size_t(channels_)),
                          channels_, voice.pitch);
        Mix_RegisterEffect(channel, &Bus::LoopToBus, nullptr, bus_.get());
    } else if (bus_) {
        Mix_RegisterEffect(channel, &Bus::ChannelToBus, nullptr, bus_.get());
    }
    if (Mix_PlayChannel(channel, chunk, voice.loop ? -1 : 0) < 0) {
        Mix_UnregisterAllEffects(channel);
        Log::Warning("audio: cannot play '" + voice.clip->name + "' from " + std::string(voice.source) + ": " + Mix_GetError());
        return;
    }
    if (size_t(channel) >= owner_.size()) owner_.resize(size_t(channel) + 1, 0);
    owner_[size_t(channel)] = voice.id;  // a voice that ran out on this channel is forgotten
}

int SdlMixerBackend::ChannelOf(VoiceId id) const {
    if (id == 0) return -1;
    for (size_t c = 0; c < owner_.size(); ++c)
        if (owner_[c] == id) return int(c);
    return -1;
}

void SdlMixerBackend::Stop(VoiceId id) {
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [id](const Waiting& w) { return w.voice.id == id; }),
                   waiting_.end());
    int channel = ChannelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    owner_[size_t(channel)] = 0;
}

void SdlMixerBackend::SetVolume(VoiceId id, float volume) {
    for (Waiting& w : waiting_)
        if (w.voice.id == id) w.voice.volume = volume;
    int channel = ChannelOf(id);
    if (channel >= 0) SetChannelVolume(channel, volume);
}

void SdlMixerBackend::SetPitch(VoiceId id, float pitch) {
    for (Waiting& w : waiting_)
        if (w.voice.id == id) w.voice.pitch = pitch;
    int channel = ChannelOf(id);
    if (bus_ && channel >= 0 && channel < kMostChannels) bus_->rate[size_t(channel)].store(pitch > 0 ? pitch : 1);
}

void SdlMixerBackend::SetChannelVolume(int channel, float volume) {
    Mix_Volume(channel, MixVolume(volume));
    if (bus_ && channel < kMostChannels) bus_->gain[size_t(channel)].store(std::clamp(volume, 0.f, 1.f));
}

void SdlMixerBackend::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    Mix_Resume(-1);
    std::vector<Waiting> waiting;
    waiting.swap(waiting_);
    for (Waiting& w : waiting) {
        w.voice.source = w.source;
        Launch(w.voice);
    }
}

bool SdlMixerBackend::IsPlaying(VoiceId id) const {
    for (const Waiting& w : waiting_)
        if (w.voice.id == id) return true;
    int channel = ChannelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace engine
