// Real output through SDL_mixer, captured by SDL's "disk" driver (the mixed sound written to a
// file at the pace of a real device). Skipped where that driver does not open.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include <unistd.h>

#include "engine/audio/sdl_mixer_backend.h"
#include "tests/engine/audio/audio_fixture.h"

using namespace engine;

namespace {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Waits (real time, frames of the world going on) until done() or the timeout; returns done().
bool WaitFor(World& world, const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
        SDL_Delay(10);
        world.Frame(0.01f);
    }
    return done();
}

std::vector<int16_t> ReadSamples(const std::string& path, size_t fromByte) {
    std::ifstream f(path, std::ios::binary);
    f.seekg(0, std::ios::end);
    size_t size = size_t(f.tellg());
    std::vector<int16_t> out;
    if (size <= fromByte) return out;
    out.resize((size - fromByte) / 2);
    f.seekg(std::streamoff(fromByte));
    f.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size() * 2));
    return out;
}

size_t FileSize(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? size_t(f.tellg()) : 0;
}

int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

}  // namespace

TEST(AudioSdlMixer, RealMixerPlaysPausesSilencesAndEndsVoices) {
    const std::string raw = testing::TempDir() + "sky_audio_" + std::to_string(getpid()) + ".raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw);
    std::string oldRoot = Paths::Root();
    Paths::SetRoot(SKY_SOURCE_ROOT);
    Audio::SetListenerVolume(1);
    Audio::SetPaused(false);
    std::string error;
    auto backend = SdlMixerBackend::Open(&error);
    if (!backend) GTEST_SKIP() << "SDL disk audio does not open here: " << error;
    std::string second;
    EXPECT_EQ(SdlMixerBackend::Open(&second), nullptr) << "one mixer at a time";

    {
        World world;
        AudioSystem audio(std::move(backend));
        world.AddSystem(&audio);
        GameObject* o = world.CreateObject("Jetpack");
        auto* jet = o->AddComponent<AudioSource>();
        auto* click = o->AddComponent<AudioSource>();
        jet->clip = "jetpack_thrust";
        jet->loop = true;
        click->clip = "button_click";

        // A looping voice reaches the output.
        jet->Play();
        EXPECT_TRUE(jet->IsPlaying());
        size_t start = FileSize(raw);
        ASSERT_TRUE(WaitFor(world, [&] { return Peak(ReadSamples(raw, start)) > 1000; })) << "nothing was mixed";

        // Listener volume 0: what is mixed from then on is silence, though the voice goes on.
        Audio::SetListenerVolume(0);
        const size_t margin = 4 * 1024 * 4;  // a few device buffers already mixed at the old volume
        size_t quiet = FileSize(raw) + margin;
        ASSERT_TRUE(WaitFor(world, [&] { return FileSize(raw) > quiet + margin; }));
        EXPECT_EQ(Peak(ReadSamples(raw, quiet)), 0);
        EXPECT_TRUE(jet->IsPlaying());
        Audio::SetListenerVolume(1);
        jet->Stop();
        EXPECT_FALSE(jet->IsPlaying());

        // A short clip ends by itself.
        click->Play();
        EXPECT_TRUE(click->IsPlaying());
        EXPECT_TRUE(WaitFor(world, [&] { return !click->IsPlaying(); })) << "the click never ended";

        // Started while paused, it waits for the resume, then plays out.
        Audio::SetPaused(true);
        click->Play();
        SDL_Delay(200);
        EXPECT_TRUE(click->IsPlaying());
        Audio::SetPaused(false);
        EXPECT_TRUE(WaitFor(world, [&] { return !click->IsPlaying(); }));

        // A pitched voice plays from its own resampled copy and ends in about half the time.
        jet->loop = false;
        jet->pitch = 2;
        jet->Play();
        EXPECT_TRUE(jet->IsPlaying());
        EXPECT_TRUE(WaitFor(world, [&] { return !jet->IsPlaying(); }, 5));
    }
    Paths::SetRoot(oldRoot);
    std::remove(raw.c_str());
}

TEST(AudioSdlMixer, ManyLoudVoicesTogetherAreLimitedNotClipped) {
    const std::string raw = testing::TempDir() + "sky_audio_loud_" + std::to_string(getpid()) + ".raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw);
    std::string oldRoot = Paths::Root();
    Paths::SetRoot(SKY_SOURCE_ROOT);
    Audio::SetListenerVolume(1);
    Audio::SetPaused(false);
    std::string error;
    auto backend = SdlMixerBackend::Open(&error);
    if (!backend) GTEST_SKIP() << "SDL disk audio does not open here: " << error;
    {
        World world;
        AudioSystem audio(std::move(backend));
        world.AddSystem(&audio);
        auto* source = world.CreateObject("Crowd")->AddComponent<AudioSource>();
        // Six jingles near full scale at once, as at the end of a level with music and effects:
        // a plain 16-bit sum of them would clip.
        size_t start = FileSize(raw);
        for (int i = 0; i < 6; ++i) source->PlayOneShot("level_complete");
        ASSERT_TRUE(WaitFor(world, [&] { return !source->IsPlaying(); }, 8));
        std::vector<int16_t> heard = ReadSamples(raw, start);
        int peak = Peak(heard);
        EXPECT_GT(peak, 20000) << "the voices were mixed";
        EXPECT_LT(peak, 32000) << "the master bus keeps headroom";
    }
    Paths::SetRoot(oldRoot);
    std::remove(raw.c_str());
}
