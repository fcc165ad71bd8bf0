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
    bool fixedFrames = false;     // in a window too (repeatable screenshots)
    float renderScale = 1;        // the 3D world's share of the window's resolution, 0.5..1
    std::string dataDir;          // prefs and settings; empty: the user's data dir
    std::string configDir;        // the player's settings; empty: dataDir if given, else $XDG_CONFIG_HOME/skypatrol
    std::string stateDir;         // one log a run, the last few kept; empty: dataDir if given, else $XDG_STATE_HOME/skypatrol
    std::string logFile;          // one file for the log instead
    std::string script;           // a play script to run
    std::string root;             // where scenes/ and assets/ are; empty: found from the binary
    std::string scenes;           // scene files from elsewhere (test fixtures); empty: <root>/scenes
    std::string screenshot;       // PNG written after the last frame (window only)
    bool memoryPrefs = false;     // tests: prefs never touch the disk
    int width = 1280, height = 720;
    bool fullscreen = false;      // also when the player's settings say so
};

// The display settings the runtime itself applies (engine/platform/user_settings.h keys).
namespace display_settings {
inline constexpr const char* kVsync = "vsync";            // 1 on (default), 0 off
inline constexpr const char* kFrameCap = "frameCap";      // frames a second without vsync; 0 none
inline constexpr const char* kFullscreen = "fullscreen";  // 1 fullscreen, 0 windowed
inline constexpr const char* kRenderScale = "renderScale";  // percent of the window's resolution, 50..100
inline constexpr const char* kSunShadows = "sunShadows";    // 1 on, 0 off (unset: the renderer's default)
inline constexpr int kDefaultFrameCap = 144;
}  // namespace display_settings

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
    // The display settings, now; false without a window.
    bool SetVsync(bool on);
    bool SetFullscreen(bool on);
    bool IsFullscreen() const;
    int GamepadCount() const;
    const std::string& ConfigDir() const { return configDir_; }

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
    std::string configDir_;
};

}  // namespace engine
