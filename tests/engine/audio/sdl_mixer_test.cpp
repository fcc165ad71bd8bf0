// Real output through SDL_mixer, captured by SDL's "disk" driver (the mixed sound written to a
// file at the pace of a real device). Skipped where that driver does not open.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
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

// Writes a mono 16-bit WAV of a sine with a whole number of periods, a seamless loop.
void WriteSineWav(const std::string& path, int rate, double hz, double seconds, double level) {
    const uint32_t frames = uint32_t(rate * seconds);
    std::vector<int16_t> pcm(frames);
    for (uint32_t i = 0; i < frames; ++i) pcm[i] = int16_t(std::lround(level * 32767 * std::sin(6.283185307 * hz * i / rate)));
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + frames * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(rate));
    u32(uint32_t(rate * 2));
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(frames * 2);
    f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
}

// Of the left channel of interleaved stereo at `rate`: the frequency from its rising zero
// crossings, and the largest step between neighbouring samples.
struct Tone {
    double hz = 0;
    int largestStep = 0;
};
Tone Measure(const std::vector<int16_t>& stereo, int rate) {
    Tone t;
    std::vector<double> rises;
    for (size_t i = 1; i < stereo.size() / 2; ++i) {
        int a = stereo[(i - 1) * 2], b = stereo[i * 2];
        t.largestStep = std::max(t.largestStep, std::abs(b - a));
        if (a < 0 && b >= 0) rises.push_back(double(i - 1) + double(-a) / double(b - a));
    }
    if (rises.size() > 2) t.hz = double(rate) * double(rises.size() - 1) / (rises.back() - rises.front());
    return t;
}

int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// The real mixer on SDL's disk driver, a world playing through it, and the file it writes.
class DiskMixer : public ::testing::Test {
protected:
    void SetUp() override {
        raw = testing::TempDir() + "sky_audio_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
              std::to_string(getpid()) + ".raw";
        driver.emplace("SDL_AUDIODRIVER", "disk");
        file.emplace("SDL_DISKAUDIOFILE", raw);
        Audio::SetListenerVolume(1);
        Audio::SetPaused(false);
        std::string error;
        auto backend = SdlMixerBackend::Open(&error);
        if (!backend) GTEST_SKIP() << "SDL disk audio does not open here: " << error;
        world.emplace();
        audio.emplace(std::move(backend));
        world->AddSystem(&*audio);
    }
    void TearDown() override {
        if (world) world->RemoveSystem(&*audio);
        audio.reset();
        world.reset();
        std::remove(raw.c_str());
        for (const std::string& w : wavs) std::remove(w.c_str());
    }

    // A seamless loop of a sine at the device's rate, so SDL's own conversion (which rings a
    // little at a clip's ends) stays out of what is measured.
    std::string Sine(double hz) {
        wavs.push_back(testing::TempDir() + "sky_tone_" + std::to_string(int(hz)) + "_" + std::to_string(getpid()) + ".wav");
        WriteSineWav(wavs.back(), 44100, hz, 0.25, 0.5);
        return wavs.back();
    }
    AudioSource* Loop(const char* name, const std::string& clip, float pitch) {
        auto* s = world->CreateObject(name)->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->playOnAwake = false;
        s->pitch = pitch;
        return s;
    }
    // `bytes` of sound after the device blocks mixed before a change reached the bus.
    Tone Record(size_t bytes) {
        const size_t margin = 4 * 1024 * 4;
        size_t from = FileSize(raw) + margin;
        EXPECT_TRUE(WaitFor(*world, [&] { return FileSize(raw) > from + bytes; }, 10));
        return Measure(ReadSamples(raw, from), 44100);
    }

    std::string raw;
    std::vector<std::string> wavs;
    std::optional<ScopedEnv> driver, file;
    std::optional<World> world;
    std::optional<AudioSystem> audio;
};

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

// A looping voice's pitch follows its source while it plays (an engine revving): the note
// rises by the rate, with no clicks where the loop comes round or the rate changes.
TEST_F(DiskMixer, ALoopingVoiceFollowsItsPitchWhilePlaying) {
    auto* engine = Loop("Engine", Sine(220), 1);  // 55 whole periods
    struct Step {
        float pitch;
        double hz;
    };
    const Step steps[] = {{1, 220}, {1.5f, 330}, {2.25f, 495}, {0.8f, 176}};
    engine->Play();
    for (const Step& s : steps) {
        engine->pitch = s.pitch;
        world->Frame(0.01f);
        // Half a second of sound: the loop comes round at least once.
        Tone t = Record(44100 * 2);
        EXPECT_NEAR(t.hz, s.hz, s.hz * 0.01) << "pitch " << s.pitch;
        // The steepest step of a 220 Hz sine at half scale, the bus's headroom and the rate.
        double slope = 0.5 * 0.7 * 32767 * 6.283185307 * s.hz / 44100;
        EXPECT_LE(t.largestStep, int(slope * 1.05) + 4) << "a click at pitch " << s.pitch;
    }
    EXPECT_TRUE(engine->IsPlaying());
    engine->Stop();
    EXPECT_FALSE(engine->IsPlaying());
}

TEST_F(DiskMixer, ALoopStartedOnAChannelAnotherLoopLeftPlaysItsOwnClipAndPitch) {
    AudioSource* first = Loop("Idle", Sine(220), 2);
    AudioSource* second = Loop("Revving", Sine(330), 1.5f);
    first->Play();
    world->Frame(0.01f);
    EXPECT_NEAR(Record(44100).hz, 440, 440 * 0.01);
    // The first loop's channel is the first free one again: the second takes it over.
    first->Stop();
    second->Play();
    world->Frame(0.01f);
    EXPECT_NEAR(Record(44100).hz, 495, 495 * 0.01) << "the second clip at its own pitch, nothing of the first";
    second->Stop();
}
