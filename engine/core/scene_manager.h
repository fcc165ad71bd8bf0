#pragma once
// Loads scenes by name from <root>/scenes/NAME.json. The old scene's objects are destroyed
// (OnDisable, OnDestroy) except those kept with DontDestroyOnLoad.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class World;

// Progress of an asynchronous load; the scene activates at the end of a later frame.
struct AsyncOperation {
    float progress = 0;  // 0..1; 1 once the new scene is active
    bool isDone = false;
    bool failed = false;
    std::string sceneName;
};

class SceneManager {
public:
    // The new scene replaces the current one at the end of this frame (at once outside a frame).
    // The file is read and built now: a broken file loads nothing and reports the error.
    static bool LoadScene(const std::string& name);
    // Reads, builds and activates over the next frames.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static const std::string& ActiveSceneName();

    // Called with the error text when a scene cannot be loaded (the runtime exits on it).
    static void SetErrorHandler(std::function<void(const std::string&)> handler);
    // Called after each new scene has been activated.
    static void SetLoadedHandler(std::function<void(const std::string&)> handler);
    static void Reset();  // forgets the active name and pending loads (tests)
};

}  // namespace engine
