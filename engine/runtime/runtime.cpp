/*
 * Sets up the engine's services from the options and drives them one frame at a time. Boot resets
 * process-wide state, picks the prefs and settings stores, opens window, OpenGL and sound or puts
 * null backends in their place, registers the systems with the world and only then loads the first
 * scene. Step reads input, lets the feed and the script act, advances the world and turns whatever
 * ends the run into RequestExit, whose finished_ flag stops the loop in Run. Step uses the
 * backends and the world unchecked, so Boot has to succeed first.
 */
#include "engine/runtime/runtime.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/application.h"
#include "engine/platform/user_dirs.h"
#include "engine/platform/user_settings.h"
#include "engine/platform/window.h"
#include "engine/render/gl_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/runtime/save_notice.h"
#include "engine/render/render_scale.h"
#include "engine/render/sun_shadows.h"
#include "engine/script/play_script.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {
Runtime* gCurrent = nullptr;

void fs_create(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Warning("cannot create " + dir + ": " + ec.message());
}
}  // namespace

// Everything chosen at start-up, in creation order (destroyed in reverse).
struct Runtime::Backends {
    // The window outlives the render backend because the present callback keeps a raw pointer to
    // it, and the backend outlives the render system built from it. Moving a member changes that
    // order.
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderBackend> render;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<SaveNotice> saveNotice;
    std::unique_ptr<RenderSystem> renderSystem;
    std::unique_ptr<PlayScript> script;
    bool paused = false;  // window out of focus: time holds, sound is muted
    Uint64 lastCounter = 0;
};

Runtime* Runtime::Current() { return gCurrent; }

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    gCurrent = this;
    log_ = std::make_unique<LogCapture>();
}

Runtime::~Runtime() {
    // Scene objects go first, while the systems they talk to still exist.
    if (world_) world_->DestroyAll();
    // The world was given plain pointers to systems owned by backends_ and extraSystems_, so it
    // goes before both.
    world_.reset();
    backends_.reset();
    Prefs::Use(MakeMemoryPrefsStore());
    Log::SetFile("");
    // The handler captures this runtime and must not be called after it is gone.
    SceneManager::SetErrorHandler(nullptr);
    if (gCurrent == this) gCurrent = nullptr;
}

// The choice goes into the settings first, with or without a window; the result is true only if
// the window's answer matches the state asked for.
bool Runtime::SetVsync(bool on) {
    UserSettings::SetInt(display_settings::kVsync, on ? 1 : 0);
    return backends_ && backends_->window && backends_->window->SetVsync(on) == on;
}

bool Runtime::SetFullscreen(bool on) {
    UserSettings::SetInt(display_settings::kFullscreen, on ? 1 : 0);
    if (!backends_ || !backends_->window) return false;
    backends_->window->SetFullscreen(on);
    return true;
}

bool Runtime::IsFullscreen() const {
    return backends_ && backends_->window ? backends_->window->IsFullscreen()
                                          : UserSettings::GetInt(display_settings::kFullscreen, 0) != 0;
}

int Runtime::GamepadCount() const {
    return backends_ && backends_->window ? backends_->window->GamepadCount() : 0;
}

// The first request fixes the status and later ones leave it alone. Callers that pass exitStatus_
// end the run without changing it.
void Runtime::RequestExit(int status) {
    if (!finished_) exitStatus_ = status;
    finished_ = true;
}

// Before Boot the system is only kept, and Boot registers it between the audio system and the save
// notice; afterwards it joins the existing world at once. The pointer is handed over before the
// move empties `system`.
void Runtime::AddSystem(std::unique_ptr<System> system) {
    if (world_) world_->AddSystem(system.get());
    extraSystems_.push_back(std::move(system));
}

// Gives up at the first failure that cannot be played through: data dir, unreadable prefs, window,
// OpenGL, script or first scene. A missing sound device, log file or settings folder does not stop
// it.
bool Runtime::Boot() {
    Time::timeScale = 1;
    Time::time = Time::unscaledTime = Time::realtimeSinceStartup = 0;
    Time::frameCount = 0;
    Application::ResetQuit();
    Input::Reset();
    SceneManager::Reset();
    if (!options_.root.empty()) Paths::SetRoot(options_.root);
    Paths::SetSceneRoot(options_.scenes);

    // Data dir: the save file and the log live here.
    std::string dataDir = options_.dataDir;
    if (!options_.memoryPrefs) {
        if (dataDir.empty()) dataDir = DefaultDataDir();
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            Log::Error("cannot create the data dir " + dataDir + ": " + ec.message());
            return false;
        }
        // Asked for a data dir, the game keeps everything there (tests, several players);
        // otherwise settings and logs go where the desktop expects them.
        const bool own = !options_.dataDir.empty();
        // An explicit directory wins, then a given data dir, then the desktop default: with
        // dataDir /tmp/p and no configDir, the settings and prefs.json both live in /tmp/p.
        configDir_ = !options_.configDir.empty() ? options_.configDir : own ? dataDir : DefaultConfigDir();
        std::string stateDir = !options_.stateDir.empty() ? options_.stateDir : own ? dataDir : DefaultStateDir();
        if (!options_.logFile.empty()) {
            if (!Log::SetFile(options_.logFile)) Log::Warning("cannot open the log file " + options_.logFile);
        } else if (StartRunLog(stateDir).empty()) {
            Log::Warning("cannot open a log file in " + stateDir);
        }
        Prefs::Use(MakeFilePrefsStore(dataDir + "/prefs.json"));
        // Playing on would show first-run values and could later save them over the progress.
        if (!Prefs::Store()->ReadFailure().empty()) return false;
        fs_create(configDir_);
        UserSettings::Use(MakeFilePrefsStore(UserSettings::FileIn(configDir_)));
    } else {
        if (!options_.logFile.empty()) Log::SetFile(options_.logFile);
        Prefs::Use(MakeMemoryPrefsStore());
        UserSettings::Use(nullptr);
    }

    // --render-scale wins over the player's setting.
    SetRenderScale(options_.renderScale != 1 ? options_.renderScale
                                             : UserSettings::GetInt(display_settings::kRenderScale, 100) / 100.f);
    backends_ = std::make_unique<Backends>();
    Backends& b = *backends_;
    if (!options_.headless) {
        WindowOptions wo;
        wo.width = options_.width;
        wo.height = options_.height;
        wo.fullscreen = options_.fullscreen || UserSettings::GetInt(display_settings::kFullscreen, 0) != 0;
        wo.vsync = UserSettings::GetInt(display_settings::kVsync, 1) != 0;
        wo.icon = Paths::Asset("icons/skypatrol-64.png");
        // Started below full scale, the world goes to a smaller target anyway: a window without
        // depth is then cheaper to fill. At full scale the world is drawn straight on the window
        // (a copy from a target of its own costs a full-window pass). Changed later, both
        // still draw right; the cheaper pairing comes back with the next start.
        wo.depthBuffer = RenderScale() >= kMaxRenderScale;
        b.window = Window::Create(wo);
        if (!b.window) {
            Log::Error("no window could be opened (no display?); try --headless");
            return false;
        }
        // Capturing b by reference holds because the window that keeps this callback is itself
        // owned by b. Input is released on losing focus since the key-up events may go to another
        // window, which would leave keys held.
        b.window->onFocusChanged = [&b](bool focused) {
            b.paused = !focused;
            Audio::SetPaused(!focused);
            if (!focused) Input::ReleaseAll();
            Log::Info(focused ? "focus back: the game goes on" : "focus lost: the game holds");
        };
        b.render = GlRenderBackend::Create();
        if (!b.render) {
            Log::Error("OpenGL 3.3 could not be set up");
            return false;
        }
        // Each frame is swapped in just before the next one draws (see RenderBackend).
        b.render->SetPresent([w = b.window.get()] { w->Swap(); });
    } else {
        b.render = std::make_unique<NullRenderBackend>();
        Input::SetScreenSize({float(options_.width), float(options_.height)});
    }

    std::unique_ptr<AudioBackend> audio;
    if (!options_.headless) {
        std::string why;
        audio = SdlMixerBackend::Open(&why);
        if (!audio) Log::Warning("no sound device (" + why + "): playing silent");
    }
    // Covers both a headless run and a device that failed to open, so the audio system gets a
    // backend either way.
    if (!audio) audio = std::make_unique<NullAudioBackend>();

    SetSunShadows(UserSettings::GetInt(display_settings::kSunShadows, kSunShadowsByDefault ? 1 : 0) != 0);
    world_ = std::make_unique<World>();
    b.ui = std::make_unique<UiSystem>();
    b.physics = std::make_unique<PhysicsWorld>();
    b.audio = std::make_unique<AudioSystem>(std::move(audio));
    b.saveNotice = std::make_unique<SaveNotice>();
    b.renderSystem = std::make_unique<RenderSystem>(*b.render);
    world_->AddSystem(b.ui.get());
    world_->AddSystem(b.physics.get());
    world_->AddSystem(b.audio.get());
    for (auto& s : extraSystems_) world_->AddSystem(s.get());
    world_->AddSystem(b.saveNotice.get());
    world_->AddSystem(b.renderSystem.get());

    SceneManager::SetErrorHandler([this](const std::string& message) {
        std::fprintf(stderr, "error: %s\n", message.c_str());
        RequestExit(1);
    });

    if (!options_.script.empty()) {
        try {
            b.script = std::make_unique<PlayScript>(PlayScript::Load(options_.script));
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "error: %s\n", e.what());
            return false;
        }
    }
    if (!options_.scene.empty() && !SceneManager::LoadScene(options_.scene)) return false;
    finished_ = lastFrame_ = false;
    exitStatus_ = 0;
    return true;
}

void Runtime::Step(const std::function<void()>& feed) {
    Backends& b = *backends_;
    float dt = options_.frameTime;
    if (b.window) {
        b.window->PumpEvents();
        // dt becomes the real time since the previous Step; the first frame has nothing to measure
        // from and, like fixedFrames, keeps options_.frameTime.
        Uint64 now = SDL_GetPerformanceCounter();
        if (b.lastCounter && !options_.fixedFrames)
            dt = float(double(now - b.lastCounter) / double(SDL_GetPerformanceFrequency()));
        b.lastCounter = now;
        // A long stall counts as a quarter second at most: after a 2 s hang the world moves on by
        // 0.25 s, not 2.
        dt = std::clamp(dt, 0.f, 0.25f);
        if (b.window->ShouldQuit()) RequestExit(exitStatus_);
    } else {
        Input::BeginFrame();
    }
    if (feed) feed();
    if (b.script) {
        // Done still lets this frame run and be drawn, then ends the run further down; Failed
        // finishes at once, and the return below skips the world step.
        switch (b.script->BeforeFrame(*world_, *log_, dt)) {
            case PlayScript::Status::Running: break;
            case PlayScript::Status::Done:
                lastFrame_ = true;
                break;
            case PlayScript::Status::Failed:
                std::fprintf(stderr, "script failed: %s\n", b.script->Failure().c_str());
                RequestExit(1);
                break;
        }
    }
    if (finished_) return;
    // While paused neither frame_ nor elapsed_ moves, so the frame and second budgets hold as
    // well.
    if (!b.paused) {
        world_->Frame(dt);
        ++frame_;
        elapsed_ += dt;
    } else {
        // The last drawn frame would wait for the next one to swap it in, and none is coming while
        // paused.
        if (b.render) b.render->PresentPending();
        SDL_Delay(30);  // out of focus: nothing advances
    }
    if (!Application::Failure().empty() && !finished_) {
        std::fprintf(stderr, "error: %s\n", Application::Failure().c_str());
        Log::Error(Application::Failure());
        RequestExit(1);
    }
    if (Application::QuitRequested()) RequestExit(exitStatus_);
    // A negative budget means none. The check follows the step, so frames = 3 ends in the third
    // Step, and 0 still runs one frame.
    if (options_.frames >= 0 && frame_ >= options_.frames) lastFrame_ = true;
    // The sum of many dt values can land a hair under the limit; the 1e-9 absorbs rounding of that
    // size, which would cost an extra frame.
    if (options_.seconds >= 0 && elapsed_ >= options_.seconds - 1e-9) lastFrame_ = true;
    if (lastFrame_) RequestExit(exitStatus_);
    if (b.window) {
        if (finished_ && !options_.screenshot.empty() && !b.window->Screenshot(options_.screenshot))
            RequestExit(1);
        // A frame is otherwise shown as the next one begins; the last one is shown here.
        if (finished_) b.render->PresentPending();
        // Without vsync the frame rate is held to the cap, so the game does not spin flat out.
        int cap = UserSettings::GetInt(display_settings::kFrameCap, display_settings::kDefaultFrameCap);
        // lastCounter was read near the start of this Step, so the wait fills up what its work
        // left over. At the default 144 a frame is 6.94 ms; after 4 ms of work the remaining 2.94
        // is cut to a 2 ms delay. Positive caps outside 15 to 1000 are pulled into that range.
        if (!b.window->Vsync() && cap > 0) {
            double frame = 1.0 / std::clamp(cap, 15, 1000);
            double spent = double(SDL_GetPerformanceCounter() - b.lastCounter) / double(SDL_GetPerformanceFrequency());
            if (spent < frame) SDL_Delay(Uint32((frame - spent) * 1000));
        }
    }
}

int Runtime::Run() {
    if (!backends_ && !Boot()) return 1;
    while (!finished_) Step();
    Prefs::Save();
    return exitStatus_;
}

}  // namespace engine
