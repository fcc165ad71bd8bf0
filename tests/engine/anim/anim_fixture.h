/*
 * Gives each animation test its own world with known global settings, and a component whose
 * recorded calls show which clip or state events fired. A test builds clips and controllers from
 * JSON text through the engine's parser, steps the world with Run, then reads back poses, recorded
 * calls and logged errors. The data root, time scale, frame limit, clip library and shared call
 * list are process-wide, so SetUp sets them up for the test and TearDown puts the saved values
 * back.
 */
#pragma once
// Shared by the animation tests: a world, captured log, test data root and an event recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/anim_clip.h"
#include "engine/anim/anim_controller.h"
#include "engine/anim/anim_library.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace animtest {

// Writes every operation an event calls on it, as "Op" or "Op:arg"; `everyone` keeps the
// calls of all recorders, including destroyed ones.
class EventLog : public engine::Component {
public:
    static inline std::vector<std::string> everyone;
    std::vector<std::string> calls;
    void Hit() { Add("Hit"); }
    void HitInt(int v) { Add("HitInt:" + std::to_string(v)); }
    void HitFloat(float v) { Add("HitFloat:" + std::to_string(v)); }
    void HitString(const std::string& v) { Add("HitString:" + v); }
    void Mark(const std::string& v) { Add(v); }
    // Records nothing itself, so a test can require the shared list to stay empty after the object
    // is gone.
    void Vanish() { engine::Destroy(&gameObject()); }
    int Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

private:
    // The copy has to come first: the second push moves the string away.
    void Add(std::string call) {
        calls.push_back(call);
        everyone.push_back(std::move(call));
    }
};

struct AnimFixture : ::testing::Test {
    // These initialisers run while the fixture is being built, before SetUp, so they hold the
    // values from before the test changed them.
    std::string oldRoot = engine::Paths::Root();
    float oldTimeScale = engine::Time::timeScale;
    float oldMaximumDelta = engine::Time::maximumDeltaTime;
    engine::LogCapture log;
    // Declared after the log, so it is destroyed first and the log still exists while the world
    // goes down.
    engine::World world;

    void SetUp() override {
        engine::Paths::SetRoot(SKY_TEST_DATA "/anim");
        engine::AnimLibrary::Clear();
        engine::Log::SetStderr(false);
        EventLog::everyone.clear();
        engine::Time::timeScale = 1;
        engine::Time::maximumDeltaTime = 1;  // let a test take one long frame
    }
    void TearDown() override {
        engine::Paths::SetRoot(oldRoot);
        engine::AnimLibrary::Clear();
        engine::Log::SetStderr(true);
        engine::Time::timeScale = oldTimeScale;
        engine::Time::maximumDeltaTime = oldMaximumDelta;
    }
    void Run(int frames, float step = 1 / 60.f) {
        for (int i = 0; i < frames; ++i) world.Frame(step);
    }
    bool LoggedError(const std::string& part) const {
        for (auto& l : log.Lines())
            if (l.level == engine::LogLevel::Error && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    int ErrorCount() const {
        int n = 0;
        for (auto& l : log.Lines()) n += l.level == engine::LogLevel::Error;
        return n;
    }
};

inline std::shared_ptr<const engine::AnimClip> ClipFrom(const std::string& text, const std::string& name = "test") {
    return engine::ParseClip(nlohmann::json::parse(text), name);
}

inline std::shared_ptr<const engine::AnimController> ControllerFrom(const std::string& text,
                                                                    const engine::ClipLoader& clips = {}) {
    return engine::ParseController(nlohmann::json::parse(text), "test", clips);
}

}  // namespace animtest
