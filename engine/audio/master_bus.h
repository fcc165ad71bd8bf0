#pragma once
// The last stage of the mix: every voice is summed here in floating point, then a peak
// limiter with headroom brings the sum under full scale before it becomes 16-bit samples.
// Summing in 16 bits clips as soon as a few loud voices meet (a jingle over music, punches and
// a scream); here loud moments are turned down smoothly instead.
//
// Plain code without SDL, so it is tested on its own; the SDL_mixer backend feeds it from its
// mixer thread (one block per device callback).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class MasterBus {
public:
    // `channels` interleaved; the release time is how fast the gain recovers after a peak.
    MasterBus(int sampleRate, int channels, float releaseSeconds = 0.25f);

    // Level every voice is multiplied by before summing (headroom for many voices at once).
    float headroom = 0.7f;
    // Highest output level, as a fraction of full scale.
    float ceiling = 0.89f;  // about -1 dBFS

    // Adds a voice's samples (interleaved, all channels counted) at `offset` into the block
    // being gathered, scaled by `gain`.
    void Add(size_t offset, const int16_t* in, size_t samples, float gain);
    // Writes the first `samples` of the block, limited, and starts the next block empty.
    void Finish(int16_t* out, size_t samples);

    float Gain() const { return gain_; }  // the limiter's current gain (1 = untouched)

private:
    std::vector<float> sum_;
    int channels_;
    float release_;  // per frame, towards 1
    float gain_ = 1;
};

}  // namespace engine
