#pragma once
// Boots the engine: picks the backends (window or headless), owns the world and its systems,
// and runs the frame loop until the game quits, a frame/second budget ends or a script ends.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

struct RuntimeOptions {
    bool headless = false;
    std::string scene;            // first scene; empty: none
    long long frames = -1;        // stop after this many frames
    double seconds = -1;          // stop after this much real (unscaled) time
    float frameTime = 1 / 60.f;   // headless frames advance exactly this much
    std::string dataDir;          // prefs and settings; empty: the user's data dir
    std::string logFile;          // empty: <dataDir>/skypatrol.log
    std::string script;           // a play script to run
    std::string root;             // where scenes/ and assets/ are; empty: found from the binary
    std::string scenes;           // scene files from elsewhere (test fixtures); empty: <root>/scenes
    std::string screenshot;       // PNG written after the last frame (window only)
    bool memoryPrefs = false;     // tests: prefs never touch the disk
    int width = 1280, height = 720;
    bool fullscreen = false;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Sets everything up and loads the first scene; false (with the reason logged) on failure.
    bool Boot();
    // Runs until the end; returns the process exit status.
    int Run();
    // One frame. `feed` runs after this frame's input has been read, to add input of its own
    // (tests, tools).
    void Step(const std::function<void()>& feed = {});
    // Services from the layers above (kits, game) that the world steps like its own.
    void AddSystem(std::unique_ptr<System> system);

    World& world() { return *world_; }
    const LogCapture& log() const { return *log_; }
    const RuntimeOptions& options() const { return options_; }
    bool Finished() const { return finished_; }
    int ExitStatus() const { return exitStatus_; }
    void RequestExit(int status);

    static Runtime* Current();

private:
    struct Backends;
    RuntimeOptions options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<LogCapture> log_;
    std::unique_ptr<Backends> backends_;
    std::vector<std::unique_ptr<System>> extraSystems_;
    long long frame_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
    bool lastFrame_ = false;  // the budget or script is spent: draw this frame, then stop
    int exitStatus_ = 0;
};

}  // namespace engine
