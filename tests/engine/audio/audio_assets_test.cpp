// The game's sound files: every one the game names is there, decodes in full and is not silent.
#include <algorithm>
#include <filesystem>
#include <set>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "tests/engine/audio/audio_fixture.h"

using namespace engine;
using audiotest::AudioFixture;
namespace fs = std::filesystem;

// Names are given bare, without folder or extension, and each length only has to fall in a wide
// range, both ends included. A sound can be replaced freely within its range.
TEST_F(AudioFixture, EverySoundTheGameNamesIsShipped) {
    struct Expect {
        const char* name;
        float minLength, maxLength;
    };
    const Expect sounds[] = {
        {"button_click", 0.01f, 0.3f},   {"selection", 0.02f, 0.5f},      {"mainmenu_music", 10, 20},
        {"level_complete", 0.5f, 4},     {"level_failed", 0.5f, 4},       {"xp_up", 0.1f, 1.5f},
        {"xp_down", 0.1f, 1.5f},         {"coin_collect", 0.1f, 1},       {"parking_complete", 0.3f, 3},
        {"purchase", 0.2f, 2},           {"seat_belt", 0.1f, 1},          {"timer_warning", 0.1f, 1.5f},
        {"car_horn", 0.2f, 2},           {"driver_call_1", 0.3f, 3},      {"driver_call_2", 0.3f, 3},
        {"driver_call_3", 0.3f, 3},      {"door_open", 0.1f, 1.5f},       {"door_close", 0.1f, 1.5f},
        {"splash_sting", 0.5f, 4},       {"dialog_pop", 0.02f, 0.5f},     {"scream_1", 0.5f, 3},
        {"scream_2", 0.5f, 3},           {"scream_3", 0.5f, 3},           {"gameplay_music", 20, 30},
        {"jetpack_thrust", 0.5f, 5},     {"punch_hit", 0.05f, 1},         {"footstep", 0.03f, 0.5f},
        {"engine_idle", 1, 4},           {"engine_rev", 1, 4},            {"bike_idle", 1, 4},
        {"bike_rev", 1, 4},              {"city_ambience", 4, 12},        {"city_night", 4, 12},
    };
    for (const Expect& e : sounds) {
        AudioClip* clip = Audio::LoadClip(e.name);
        // Fatal, because the length checks read the clip. The first missing name ends the test,
        // while a wrong length is reported and the loop goes on.
        ASSERT_NE(clip, nullptr) << e.name;
        EXPECT_GE(clip->length, e.minLength) << e.name;
        EXPECT_LE(clip->length, e.maxLength) << e.name;
    }
}

TEST_F(AudioFixture, EveryFileInTheAudioFolderDecodesInFull) {
    const fs::path folder = Paths::Asset("audio");
    uintmax_t bytes = 0;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::path& p = entry.path();
        // Only this one folder level is listed, and extensions are compared case-sensitively.
        if (p.extension() != ".ogg" && p.extension() != ".wav") continue;
        ++files;
        bytes += entry.file_size();
        SCOPED_TRACE(p.filename().string());
        AudioClip* clip = Audio::LoadClip(p.filename().string());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, p.stem().string());
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->frequency, 22050);
        EXPECT_GT(clip->length, 0);
        // The remaining checks use the Vorbis decoder, so WAV files stop here.
        if (p.extension() != ".ogg") continue;

        // The length read from the stream's end matches a full decode, and there is sound in it.
        int channels = 0, rate = 0;
        short* pcm = nullptr;
        // The return value counts samples per channel, so it compares directly with clip->samples.
        // The buffer is interleaved, hence frames * channels below, and is released with free.
        int frames = stb_vorbis_decode_filename(p.c_str(), &channels, &rate, &pcm);
        ASSERT_GT(frames, 0);
        EXPECT_EQ(frames, clip->samples);
        int peak = 0;
        // Widened to int before abs, because 32768, the magnitude of the lowest sample, does not
        // fit a short.
        for (int i = 0; i < frames * channels; ++i) peak = std::max(peak, std::abs(int(pcm[i])));
        free(pcm);
        // A quarter of full scale is 8192, and 20 * log10(1/4) is about -12 dB.
        EXPECT_GT(peak, 32768 / 4) << "peak below -12 dB";
    }
    // A floor, so that a nearly empty folder cannot pass by giving the loop nothing to check.
    EXPECT_GE(files, 27);
    // 3u << 20 is 3145728 bytes, for the counted files together.
    EXPECT_LT(bytes, 3u << 20) << "the sounds stay small";
}
