/*
 * Plays a loop at a variable rate by stepping a fractional position through the samples and
 * interpolating linearly between neighbouring frames.
 */
#include "engine/audio/loop_resampler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Clamp(float rate) {
    if (!(rate > 0)) return 1;  // NaN or not above 0: as recorded
    return std::clamp(rate, LoopResampler::kMinRate, LoopResampler::kMaxRate);
}
}  // namespace

// Rate and target start equal, so the first block does not glide unless SetRate is called before
// it.
LoopResampler::LoopResampler(const int16_t* samples, size_t frames, int channels, float rate)
    : in_(samples), frames_(frames), channels_(std::max(channels, 1)), rate_(Clamp(rate)), target_(rate_) {}

void LoopResampler::SetRate(float rate) { target_ = Clamp(rate); }

void LoopResampler::Render(int16_t* out, size_t frames) {
    const size_t ch = size_t(channels_);
    if (!in_ || frames_ == 0) {
        std::fill(out, out + frames * ch, int16_t(0));
        return;
    }
    const double length = double(frames_);
    // Going from rate 1 to 2 over 4 frames gives a step of 0.25 and advances of 1.25, 1.5, 1.75
    // and 2.
    const double from = rate_, step = frames ? (double(target_) - from) / double(frames) : 0;
    for (size_t i = 0; i < frames; ++i) {
        size_t a = size_t(phase_);
        if (a >= frames_) a = frames_ - 1;  // rounding at the very end of the loop
        const size_t b = a + 1 == frames_ ? 0 : a + 1;
        const double t = phase_ - double(a);
        const int16_t* sa = in_ + a * ch;
        const int16_t* sb = in_ + b * ch;
        for (size_t c = 0; c < ch; ++c)
            out[i * ch + c] = t == 0 ? sa[c] : int16_t(std::lround(double(sa[c]) + (double(sb[c]) - sa[c]) * t));
        phase_ += from + step * double(i + 1);
        // One advance can pass a short loop several times: with 3 frames, position 10 becomes 1.
        if (phase_ >= length) phase_ = std::fmod(phase_, length);
    }
    rate_ = target_;
}

}  // namespace engine
