#include "engine/audio/master_bus.h"

#include <algorithm>
#include <cmath>

namespace engine {

MasterBus::MasterBus(int sampleRate, int channels, float releaseSeconds) : channels_(std::max(channels, 1)) {
    float frames = std::max(1.f, float(sampleRate) * releaseSeconds);
    release_ = 1 - std::exp(-1 / frames);
    sum_.reserve(8192);  // a device block or two; grows if a device asks for more
}

void MasterBus::Add(size_t offset, const int16_t* in, size_t samples, float gain) {
    if (sum_.size() < offset + samples) sum_.resize(offset + samples, 0.f);
    float g = gain * headroom / 32768.f;
    float* dst = sum_.data() + offset;
    for (size_t i = 0; i < samples; ++i) dst[i] += float(in[i]) * g;
}

void MasterBus::Finish(int16_t* out, size_t samples) {
    if (sum_.size() < samples) sum_.resize(samples, 0.f);
    const size_t frames = samples / size_t(channels_);
    for (size_t f = 0; f < frames; ++f) {
        float* s = sum_.data() + f * size_t(channels_);
        float peak = 0;
        for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(s[c]));
        // Instant attack keeps every sample under the ceiling; the release is smooth.
        float need = peak > ceiling ? ceiling / peak : 1.f;
        gain_ = need < gain_ ? need : gain_ + (std::min(need, 1.f) - gain_) * release_;
        gain_ = std::min(gain_, need);
        for (int c = 0; c < channels_; ++c) {
            float v = std::clamp(s[c] * gain_, -1.f, 1.f) * 32767.f;
            out[f * size_t(channels_) + size_t(c)] = int16_t(std::lround(v));
        }
    }
    // A trailing partial frame (never with whole-frame blocks) is written as it is.
    for (size_t i = frames * size_t(channels_); i < samples; ++i)
        out[i] = int16_t(std::lround(std::clamp(sum_[i] * gain_, -1.f, 1.f) * 32767.f));
    // Whatever came past this block (never, with one device block per callback) is dropped.
    std::fill(sum_.begin(), sum_.end(), 0.f);
}

}  // namespace engine
