#pragma once
// Real output through SDL2_mixer: one mixer channel per voice, summed and limited on the
// master bus (master_bus.h) instead of SDL_mixer's clipping 16-bit sum. Looping voices are
// read through a LoopResampler, so their pitch can follow the game while they play; other
// pitched voices play a resampled copy. Only one can be open at a time.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerBackend final : public AudioBackend {
public:
    // Opens the default sound device (SDL_AUDIODRIVER picks the driver); nullptr, with the
    // reason in *error, when none opens, so the caller can fall back to the null backend.
    static std::unique_ptr<SdlMixerBackend> Open(std::string* error);
    ~SdlMixerBackend() override;

    const char* Name() const override { return "sdl_mixer"; }
    bool Prepare(const AudioClip& clip) override;
    void Start(const VoiceStart& voice) override;
    void Stop(VoiceId id) override;
    void SetVolume(VoiceId id, float volume) override;
    void SetPitch(VoiceId id, float pitch) override;
    void SetPaused(bool paused) override;
    bool IsPlaying(VoiceId id) const override;

    int Channels() const { return int(owner_.size()); }
    struct Bus;  // the master bus and what the mixer thread needs of each channel

private:
    SdlMixerBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch);
    void Launch(const VoiceStart& voice);
    int FreeChannel();  // an idle mixer channel, allocating more up to the most; -1 if none
    void SetChannelVolume(int channel, float volume);
    int ChannelOf(VoiceId id) const;  // the mixer channel playing the voice; -1 if none

    struct Waiting {  // a voice started while paused, with its own copy of the source's path
        VoiceStart voice;
        std::string source;
    };

    std::map<std::string, Mix_Chunk*> chunks_;                   // by file
    std::map<std::pair<const Mix_Chunk*, int>, Mix_Chunk*> pitched_;  // by clip and pitch in 1/100
    std::vector<VoiceId> owner_;  // voice on each mixer channel (0 for none), room for the most
    std::vector<Waiting> waiting_;
    bool paused_ = false;
    int frequency_ = 0, channels_ = 0;
    unsigned short format_ = 0;
    std::unique_ptr<Bus> bus_;
};

}  // namespace engine
