// The master bus: voices summed with headroom, and loud sums limited under full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/master_bus.h"

using engine::MasterBus;

namespace {

std::vector<int16_t> Sine(size_t frames, int channels, float amplitude, float hz = 440, int rate = 44100) {
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            out[f * size_t(channels) + size_t(c)] =
                int16_t(std::lround(amplitude * 32767 * std::sin(6.2831853f * hz * float(f) / float(rate))));
    return out;
}

int Peak(const std::vector<int16_t>& s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

}  // namespace

TEST(MasterBus, QuietMixesPassWithHeadroomAndLoudOnesStayUnderTheCeiling) {
    struct Case {
        const char* what;
        int voices;
        float amplitude;  // of each voice
        float minPeak, maxPeak;  // of the output, fraction of full scale
    };
    const Case cases[] = {
        {"one quiet voice is only scaled by the headroom", 1, 0.5f, 0.34f, 0.36f},
        {"two full-scale voices sum to 1.4: limited", 2, 1.0f, 0.8f, 0.891f},
        {"eight full-scale voices: still limited, not clipped", 8, 1.0f, 0.8f, 0.891f},
    };
    for (const Case& c : cases) {
        MasterBus bus(44100, 2);
        auto voice = Sine(1024, 2, c.amplitude);
        std::vector<int16_t> out(voice.size());
        for (int block = 0; block < 4; ++block) {
            for (int v = 0; v < c.voices; ++v) bus.Add(0, voice.data(), voice.size(), 1);
            bus.Finish(out.data(), out.size());
        }
        float peak = float(Peak(out)) / 32767;
        EXPECT_GE(peak, c.minPeak) << c.what;
        EXPECT_LE(peak, c.maxPeak) << c.what;
    }
}

TEST(MasterBus, VoicesLandAtTheirOffsetsAndTheGainRecoversAfterAPeak) {
    MasterBus bus(1000, 1, 0.05f);  // 50 ms release at 1 kHz: 50 samples
    bus.headroom = 1;
    const std::vector<int16_t> one(1, 16384);  // half scale
    std::vector<int16_t> out(8);
    bus.Add(5, one.data(), 1, 1);
    bus.Finish(out.data(), out.size());
    EXPECT_NEAR(out[5], 16384, 1);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[6], 0);
    // The block is empty once written.
    bus.Finish(out.data(), out.size());
    EXPECT_EQ(Peak(out), 0);

    // A spike at twice full scale pulls the gain down at once ...
    const std::vector<int16_t> loud(1, 32767);
    bus.Add(0, loud.data(), 1, 1);
    bus.Add(0, loud.data(), 1, 1);
    bus.Finish(out.data(), 1);
    EXPECT_LE(out[0], int16_t(0.89f * 32767) + 1);
    EXPECT_LT(bus.Gain(), 0.5f);
    // ... and a few release times later it is back near 1.
    std::vector<int16_t> silence(400);
    bus.Finish(silence.data(), silence.size());
    EXPECT_GT(bus.Gain(), 0.99f);
}
