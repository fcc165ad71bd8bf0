// The looping resampler behind engine notes that follow the revs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/audio/loop_resampler.h"

using engine::LoopResampler;

namespace {

constexpr double kTau = 6.283185307179586;

// A seamless loop: `periods` whole periods of `period` frames, the same on both channels but
// the second at half the level, so a mixed-up channel shows.
std::vector<int16_t> SineLoop(int period, int periods, int channels, double amplitude = 20000) {
    const size_t frames = size_t(period) * size_t(periods);
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            out[f * size_t(channels) + size_t(c)] =
                int16_t(std::lround(amplitude / (c + 1) * std::sin(kTau * double(f) / period)));
    return out;
}

// Renders `total` frames in blocks of the given sizes (repeated), with a rate per block.
std::vector<int16_t> Play(LoopResampler& r, int channels, size_t total, const std::vector<size_t>& blocks,
                          const std::vector<float>& rates = {}) {
    std::vector<int16_t> out(total * size_t(channels));
    size_t done = 0;
    for (size_t b = 0; done < total; ++b) {
        if (!rates.empty()) r.SetRate(rates[b % rates.size()]);
        size_t n = std::min(blocks[b % blocks.size()], total - done);
        r.Render(out.data() + done * size_t(channels), n);
        done += n;
    }
    return out;
}

// Frames between rising zero crossings of the first channel, averaged.
double MeasuredPeriod(const std::vector<int16_t>& s, int channels) {
    std::vector<double> rises;
    for (size_t i = 1; i < s.size() / size_t(channels); ++i) {
        int a = s[(i - 1) * size_t(channels)], b = s[i * size_t(channels)];
        if (a < 0 && b >= 0) rises.push_back(double(i - 1) + double(-a) / double(b - a));
    }
    if (rises.size() < 2) return 0;
    return (rises.back() - rises.front()) / double(rises.size() - 1);
}

int LargestStep(const std::vector<int16_t>& s, int channels, int channel) {
    int most = 0;
    for (size_t i = 1; i < s.size() / size_t(channels); ++i)
        most = std::max(most, std::abs(s[i * size_t(channels) + size_t(channel)] -
                                       s[(i - 1) * size_t(channels) + size_t(channel)]));
    return most;
}

}  // namespace

TEST(LoopResampler, RateOnePlaysTheLoopAsRecordedRoundAndRound) {
    // Arbitrary samples (no smooth shape to hide a shifted or repeated frame), two channels.
    std::vector<int16_t> loop(2 * 997);
    unsigned seed = 12345;
    for (int16_t& s : loop) {
        seed = seed * 1103515245u + 12345u;
        s = int16_t(int(seed >> 16) - 32768);
    }
    LoopResampler r(loop.data(), 997, 2);
    auto out = Play(r, 2, 997 * 3 + 123, {256, 17, 1000});
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], loop[i % loop.size()]) << "sample " << i;
    EXPECT_FLOAT_EQ(r.Rate(), 1);
}

TEST(LoopResampler, TheRateSetsThePeriod) {
    struct Case {
        const char* what;
        float rate;
        double expectedRate;  // what is played after clamping
    };
    const Case cases[] = {
        {"half speed: twice the period", 0.5f, 0.5},
        {"as recorded", 1, 1},
        {"an engine at mid revs", 1.6f, 1.6},
        {"an octave up: half the period", 2, 2},
        {"a screaming bike", 3.3f, 3.3},
        {"beyond the top: held at the highest rate", 100, LoopResampler::kMaxRate},
        {"zero: as recorded rather than stuck", 0, 1},
        {"not a number: as recorded", std::numeric_limits<float>::quiet_NaN(), 1},
    };
    const int period = 100;
    const auto loop = SineLoop(period, 20, 2);
    for (const Case& c : cases) {
        LoopResampler r(loop.data(), loop.size() / 2, 2);
        r.SetRate(c.rate);
        Play(r, 2, 64, {64});  // the glide to the new rate
        auto out = Play(r, 2, 8000, {512});
        EXPECT_NEAR(MeasuredPeriod(out, 2), period / c.expectedRate, 0.01 * period / c.expectedRate) << c.what;
        EXPECT_NEAR(r.Rate(), c.expectedRate, 1e-6) << c.what;
    }
}

// A seamless loop stays seamless: no sample jumps further than the steepest part of the wave
// allows, wherever the loop's end, a block's end or a change of rate falls.
TEST(LoopResampler, NoClicksAtTheLoopPointBlockEdgesOrRateChanges) {
    struct Case {
        const char* what;
        std::vector<float> rates;    // one per block, repeated
        std::vector<size_t> blocks;  // frames per block, repeated
    };
    const Case cases[] = {
        {"as recorded, blocks ending just short of and past the loop point", {1}, {1199, 2, 333}},
        {"a fractional rate: the seam falls between samples", {1.37f}, {512}},
        {"slowed down", {0.61f}, {300, 77}},
        {"revving up and down from block to block", {1, 2.2f, 0.8f, 3, 1.1f}, {1024}},
        {"tiny blocks with changing rates", {1.9f, 2.4f}, {1, 3, 7}},
    };
    const int period = 80;
    const double amplitude = 20000;
    const auto loop = SineLoop(period, 15, 2, amplitude);  // 1200 frames
    for (const Case& c : cases) {
        LoopResampler r(loop.data(), loop.size() / 2, 2, c.rates.front());
        auto out = Play(r, 2, 20000, c.blocks, c.rates);
        float fastest = *std::max_element(c.rates.begin(), c.rates.end());
        // The steepest step of the sine at the fastest rate, plus rounding.
        for (int ch = 0; ch < 2; ++ch) {
            double slope = amplitude / (ch + 1) * kTau * fastest / period;
            EXPECT_LE(LargestStep(out, 2, ch), int(slope * 1.02) + 2) << c.what << ", channel " << ch;
            EXPECT_GE(LargestStep(out, 2, ch), int(slope * 0.5)) << c.what << ": the sine is there";
        }
        if (c.rates.size() > 1) continue;
        // At a steady rate the wave is where it should be after many loops: nothing dropped
        // or repeated at the seams (interpolation and rounding stay within a few steps).
        double worst = 0;
        for (size_t i = 0; i < out.size() / 2; ++i)
            worst = std::max(worst, std::fabs(out[i * 2] - amplitude * std::sin(kTau * double(c.rates[0]) * double(i) / period)));
        EXPECT_LT(worst, 40) << c.what;
    }
}
