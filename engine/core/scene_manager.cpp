/*
 * Replaces the active scene by name, either built at once or spread over several frames. Both ways
 * end in Activate, which runs from an end-of-frame callback of the world. A shared generation
 * counter ties them together: starting a load or calling Reset raises it, and a callback holding
 * an older number doesn't activate its scene.
 */
#include "engine/core/scene_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/routine.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct State {
    std::string active;
    std::function<void(const std::string&)> onError;
    std::function<void(const std::string&)> onLoaded;
    int generation = 0;  // a newer load cancels older pending ones
};

State& S() {
    static State s;
    return s;
}

void Fail(const std::string& message) {
    Log::Error("scene load failed: " + message);
    if (S().onError) S().onError(message);
}

// The old scene is destroyed before the new objects are adopted, and the name is set in between,
// so code run from Adopt already reads the new one. BuiltScene holds unique_ptrs and can't be
// copied, which is why callbacks share it through a shared_ptr.
void Activate(World& w, const std::string& name, std::shared_ptr<BuiltScene> scene) {
    w.DestroyScene();
    S().active = name;
    w.Adopt(std::move(scene->objects), scene->roots);
    Log::Info("scene loaded: " + name);
    if (S().onLoaded) S().onLoaded(name);
}

// Async steps: read, build, activate — one per frame end, so progress is visible in between.
struct AsyncLoad : std::enable_shared_from_this<AsyncLoad> {
    std::shared_ptr<AsyncOperation> op;
    World* world;
    int generation;
    // Carries the file's text from step 0 to step 1.
    std::string text;
    std::shared_ptr<BuiltScene> built;
    int step = 0;

    void Schedule() {
        // The callback's copy of self keeps the load alive between frames, after LoadSceneAsync
        // has dropped its own pointer.
        auto self = shared_from_this();
        world->AtEndOfFrameNext([self] { self->Step(); });
    }
    void Step() {
        if (generation != S().generation) {
            op->failed = true;
            return;
        }
        std::string path = Paths::Scene(op->sceneName);
        try {
            // Step 0 reads (0.3), step 1 builds (0.9), step 2 activates (1). The loaded handler
            // runs inside Activate, so it still sees 0.9 and isDone false.
            switch (step++) {
                case 0:
                    text = ReadTextFile(path);
                    op->progress = 0.3f;
                    break;
                case 1:
                    built = std::make_shared<BuiltScene>(BuildSceneFromText(*world, text, path));
                    op->progress = 0.9f;
                    break;
                default:
                    Activate(*world, op->sceneName, built);
                    op->progress = 1.f;
                    op->isDone = true;
                    return;
            }
        } catch (const SceneError& e) {
            op->failed = true;
            op->isDone = true;
            Fail(e.what());
            return;
        }
        Schedule();
    }
};

}  // namespace

// Returns true once the scene is built and queued. A broken file returns before the generation is
// raised, so loads already pending go on.
bool SceneManager::LoadScene(const std::string& name) {
    World* w = World::Current();
    if (!w) return false;
    std::shared_ptr<BuiltScene> built;
    std::string path = Paths::Scene(name);
    try {
        built = std::make_shared<BuiltScene>(BuildSceneFromFile(*w, path));
    } catch (const SceneError& e) {
        Fail(e.what());
        return false;
    }
    int gen = ++S().generation;
    w->AtEndOfFrame([w, name, built, gen] {
        // With two loads in one frame, numbered 1 and 2, the counter is 2 when the callbacks run,
        // so only the second scene is activated.
        if (gen == S().generation) Activate(*w, name, built);
    });
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    World* w = World::Current();
    if (!w) {
        op->failed = op->isDone = true;
        return op;
    }
    auto load = std::make_shared<AsyncLoad>();
    load->op = op;
    load->world = w;
    // Raised before the file is read, so this load cancels pending ones even if it fails later.
    load->generation = ++S().generation;
    load->Schedule();
    return op;
}

// The reference follows the live state: copy the string to keep a name across the next activation.
const std::string& SceneManager::ActiveSceneName() { return S().active; }

void SceneManager::SetErrorHandler(std::function<void(const std::string&)> h) { S().onError = std::move(h); }
void SceneManager::SetLoadedHandler(std::function<void(const std::string&)> h) { S().onLoaded = std::move(h); }

// Keeps both handlers. Raising the generation makes callbacks that are still queued drop their
// scenes.
void SceneManager::Reset() {
    S().active.clear();
    ++S().generation;
}

}  // namespace engine
