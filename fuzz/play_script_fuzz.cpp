// Play scripts: parsed, then played for a few frames against a small fixture scene.
#include <memory>
#include <string>

#include "engine/core/time.h"
#include "engine/runtime/runtime.h"
#include "engine/script/play_script.h"
#include "fuzz/fuzz_target.h"

namespace {

std::unique_ptr<engine::Runtime> Boot() {
    engine::RuntimeOptions o;
    o.headless = true;
    o.memoryPrefs = true;
    o.scenes = SKY_SOURCE_ROOT "/tests/data/scenes";
    o.scene = "showcase";
    auto runtime = std::make_unique<engine::Runtime>(o);
    if (!runtime->Boot()) std::abort();
    return runtime;
}

}  // namespace

SKY_FUZZ_TARGET(play_script) {
    // Never destroyed at exit: the engine's own statics may already be gone by then.
    static std::unique_ptr<engine::Runtime>& runtime = *new std::unique_ptr<engine::Runtime>;
    static int uses = 0;
    engine::PlayScript script;
    try {
        script = engine::PlayScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.play");
    } catch (const engine::ScriptError&) {
        return;
    }
    // A fresh game now and then: the log it keeps grows, and scripts leave things changed.
    if (!runtime || runtime->Finished() || ++uses > 200) {
        runtime.reset();
        runtime = Boot();
        uses = 0;
    }
    auto status = engine::PlayScript::Status::Running;
    for (int frame = 0; frame < 20 && status == engine::PlayScript::Status::Running && !runtime->Finished(); ++frame)
        runtime->Step([&] { status = script.BeforeFrame(runtime->world(), runtime->log(), 1 / 60.f); });
    engine::Time::timeScale = 1;
}
