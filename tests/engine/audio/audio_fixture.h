/*
 * Lets tests play sounds in a real World and read back what would have been audible. SetUp puts
 * the process-wide audio settings, time scale and asset root in a known state, then hands a
 * recording backend to an AudioSystem registered with the world. Tests create sources with Source,
 * advance time with Run or world.Frame, and query the backend through heard. TearDown restores the
 * shared settings, so one test's volumes or pause do not leak into the next.
 */
#pragma once
// A world with an AudioSystem over the recording backend, the real asset root and a captured log.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace audiotest {

struct AudioFixture : ::testing::Test {
    // Read while the fixture is constructed, before SetUp replaces the root, so TearDown can put
    // it back.
    std::string oldRoot = engine::Paths::Root();
    engine::LogCapture log;
    engine::World world;
    // Not owned: ownership goes to the AudioSystem in SetUp.
    engine::NullAudioBackend* heard = nullptr;
    std::unique_ptr<engine::AudioSystem> audio;

    void SetUp() override {
        engine::Paths::SetRoot(SKY_SOURCE_ROOT);
        engine::Log::SetStderr(false);
        engine::Time::timeScale = 1;
        engine::Audio::SetListenerVolume(1);
        engine::Audio::SetGroupVolume(engine::AudioGroup::Music, 1);
        engine::Audio::SetGroupVolume(engine::AudioGroup::Effects, 1);
        engine::Audio::SetPaused(false);
        auto backend = std::make_unique<engine::NullAudioBackend>();
        // Taken before the move, which leaves the unique_ptr empty.
        heard = backend.get();
        audio = std::make_unique<engine::AudioSystem>(std::move(backend));
        world.AddSystem(audio.get());
    }
    void TearDown() override {
        engine::Audio::SetListenerVolume(1);
        engine::Audio::SetGroupVolume(engine::AudioGroup::Music, 1);
        engine::Audio::SetGroupVolume(engine::AudioGroup::Effects, 1);
        engine::Audio::SetPaused(false);
        engine::Log::SetStderr(true);
        engine::Paths::SetRoot(oldRoot);
    }

    // A source set up before it wakes, as a scene file would have it.
    engine::AudioSource* Source(const std::string& name, const std::string& clip, bool playOnAwake = false,
                                float volume = 1, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = world.CreateObject(name, parent);
        // Switched off before the component is added, so the fields are filled in by the time
        // SetActive(true) wakes it. Otherwise playOnAwake and clip would be set too late for the
        // wake-up.
        o->SetActive(false);
        auto* s = o->AddComponent<engine::AudioSource>();
        s->clip = clip;
        s->playOnAwake = playOnAwake;
        s->volume = volume;
        o->SetActive(true);
        return s;
    }
    // Whole frames covering at least `seconds` of real time.
    void Run(double seconds) {
        // Rounds up: 0.11 s is 6.6 frames, so 7 run. The small subtraction keeps rounding noise
        // just above a whole number from adding a frame.
        int frames = int(std::ceil(seconds * 60 - 1e-6));
        for (int i = 0; i < frames; ++i) world.Frame(1 / 60.f);
    }
    float Length(const char* clip) {
        engine::AudioClip* c = engine::Audio::LoadClip(clip);
        // EXPECT rather than ASSERT, since a fatal assertion needs a void function. A missing clip
        // gives length 0.
        EXPECT_NE(c, nullptr) << clip;
        return c ? c->length : 0;
    }
    int HeardFrom(const std::string& path) const {
        // Matches the source's whole path, so a child object is asked for as "Car/Horn".
        int n = 0;
        for (auto& v : heard->Heard()) n += v.source == path;
        return n;
    }
    bool LoggedError(const std::string& part) const {
        for (auto& l : log.Lines())
            if (l.level == engine::LogLevel::Error && l.text.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace audiotest
