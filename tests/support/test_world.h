#pragma once
// Boots the whole engine headless for a test: memory prefs, recording audio, captured log,
// fixed 1/60 s frames. Loads scene files from tests/data/scenes unless told otherwise.
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"

namespace test {

class TestWorld {
public:
    explicit TestWorld(const std::string& scene = "", const std::string& sceneDir = SKY_TEST_DATA "/scenes");
    ~TestWorld();

    engine::World& world() { return runtime_->world(); }
    engine::Runtime& runtime() { return *runtime_; }
    const engine::LogCapture& log() const { return runtime_->log(); }

    void Frames(int n = 1);
    void Seconds(float s);  // scaled or not, this many seconds of frames
    // Presses and releases the pointer on a UI object; false when it is inactive, covered or absent.
    bool Click(const std::string& path);
    engine::GameObject* Find(const std::string& path) const;  // inactive objects too
    bool Active(const std::string& path) const;
    std::string Text(const std::string& path) const;

private:
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace test
