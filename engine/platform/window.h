#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context. It feeds engine::Input from SDL
// events (event_pump.h) and owns the buffer swap. F11 or alt+enter toggles fullscreen. It
// holds the pointer in relative mode while the game asks for it (Input::RequestPointerCapture).
//
// Each frame: PumpEvents(); world.Frame(dt); [Screenshot(path)]; Swap() (the runtime hands the
// swap to the render backend, which makes it as the next frame begins).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/platform/event_pump.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Sky Patrol";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    std::string icon;  // PNG shown on the title bar and task switcher; empty: none
    // Without one the world is always drawn into a target of its own and put on the window;
    // the window is then cheaper to fill on a software rasteriser (llvmpipe), worth it when
    // the world is drawn smaller anyway (a render scale below 1).
    bool depthBuffer = true;
};

class Window {
public:
    // nullptr (and a logged error) when there is no display or no 3.3 core context.
    static std::unique_ptr<Window> Create(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts the input frame (Input::BeginFrame) and feeds every pending event.
    void PumpEvents();
    void Swap();
    // Makes this window's GL context the current one (where more than one window is open).
    void MakeCurrent();

    // True once the window was closed or Application::Quit() was called.
    bool ShouldQuit() const;
    bool HasFocus() const { return pump_.HasFocus(); }
    std::function<void(bool focused)> onFocusChanged;

    bool IsFullscreen() const;
    void SetFullscreen(bool on);
    Vec2 Size() const;  // drawable pixels
    // Vsync on or off; true when it is on (a driver may refuse it).
    bool SetVsync(bool on);
    bool Vsync() const { return vsync_; }
    int GamepadCount() const { return pump_.GamepadCount(); }
    void SetTitle(const std::string& title);

    // Writes the frame drawn so far as PNG; call before Swap(). False (and logged) on failure.
    bool Screenshot(const std::string& path) const;

    SDL_Window* Handle() const { return window_; }

private:
    Window() = default;
    void UpdateScreenSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    EventPump pump_;
};

}  // namespace engine
