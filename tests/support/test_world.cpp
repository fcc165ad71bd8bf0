/*
 * Boots a runtime, steps it frame by frame and offers path-based lookups for checks. The
 * constructor and destructor reset process-wide state, so one test's volumes, time scale or input
 * do not leak into the next.
 */
#include "tests/support/test_world.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace test {

TestWorld::TestWorld(const std::string& scene, const std::string& sceneDir) {
    engine::Log::SetStderr(false);
    // Process-wide settings that outlive a world.
    engine::Audio::SetListenerVolume(1);
    engine::Audio::SetGroupVolume(engine::AudioGroup::Music, 1);
    engine::Audio::SetGroupVolume(engine::AudioGroup::Effects, 1);
    engine::Audio::SetPaused(false);
    engine::RuntimeOptions o;
    o.headless = true;
    o.memoryPrefs = true;
    o.scenes = sceneDir;
    o.scene = scene;
    runtime_ = std::make_unique<engine::Runtime>(o);
    if (!runtime_->Boot()) throw std::runtime_error("the test world could not boot (scene '" + scene + "')");
}

TestWorld::~TestWorld() {
    // The runtime goes first, so anything its teardown does to time or input is overwritten by the
    // resets below.
    runtime_.reset();
    engine::Time::timeScale = 1;
    engine::Input::Reset();
    engine::Log::SetStderr(true);
}

void TestWorld::Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->Step();
}

// Adding 0.5 rounds to the nearest frame: 0.1 s gives 6.5, cut to 6. Plain truncation could lose a
// frame to float error.
void TestWorld::Seconds(float s) { Frames(int(s * 60.f + 0.5f)); }

engine::GameObject* TestWorld::Find(const std::string& path) const { return runtime_->world().FindAny(path); }

bool TestWorld::Active(const std::string& path) const {
    engine::GameObject* o = Find(path);
    return o && o->ActiveInHierarchy();
}

std::string TestWorld::Text(const std::string& path) const {
    engine::GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    // The placeholder carries the path, so a failed comparison shows which lookup missed.
    return t ? t->text : std::string("<no text at ") + path + ">";
}

bool TestWorld::Click(const std::string& path) {
    engine::GameObject* o = Find(path);
    auto* ui = runtime_->world().GetSystem<engine::UiSystem>();
    if (!o || !o->ActiveInHierarchy() || !ui || ui->IsCovered(o)) return false;
    engine::Vec2 at = ui->ScreenPointOf(o);
    // Press and release go into separate steps, so a click advances the world by two frames and
    // each change is seen in its own.
    runtime_->Step([at] {
        engine::Input::PointerMove(at);
        engine::Input::PointerButton(0, true);
    });
    runtime_->Step([] { engine::Input::PointerButton(0, false); });
    return true;
}

}  // namespace test
