#pragma once
// A looping clip played at a rate that may change while it sounds: an engine whose note follows
// its revs. Rate 1 plays the samples as they are; 2 plays twice as fast (an octave up, half
// the period). A new rate is reached by gliding across the next block, so a jump in revs
// bends the note instead of stepping it, and reading wraps from the last frame to the first,
// so a seamless loop stays seamless at any rate.
//
// Plain code without SDL, so it is tested on its own; the SDL_mixer backend keeps one per
// mixer channel, taken over by each looping voice that starts there, read on its mixer thread.
#include <cstddef>
#include <cstdint>

namespace engine {

class LoopResampler {
public:
    static constexpr float kMinRate = 0.05f, kMaxRate = 8;

    LoopResampler() = default;  // silent until given a loop
    // `samples` interleaved, `frames` per channel; the caller keeps them alive.
    LoopResampler(const int16_t* samples, size_t frames, int channels, float rate = 1);

    // The rate the next block glides to (clamped to kMinRate..kMaxRate).
    void SetRate(float rate);
    float Rate() const { return rate_; }  // reached at the end of the last block
    double Position() const { return phase_; }  // frames into the loop

    // Writes `frames` frames (all channels) of the loop, from where the last block ended.
    void Render(int16_t* out, size_t frames);

private:
    const int16_t* in_ = nullptr;
    size_t frames_ = 0;
    int channels_ = 1;
    float rate_ = 1, target_ = 1;
    double phase_ = 0;
};

}  // namespace engine
