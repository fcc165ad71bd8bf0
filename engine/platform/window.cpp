#include "engine/platform/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"

namespace engine {
namespace {

void SetIcon(SDL_Window* window, const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        Log::Warning("no window icon (" + path + "): " + stbi_failure_reason());
        return;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        SDL_SetWindowIcon(window, s);
        SDL_FreeSurface(s);
    }
    stbi_image_free(pixels);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& o) {
    // Touches arrive as touch events only; the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("no display for the window: ") + SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back to drawing off-screen; a window nobody can see is only
    // wanted when asked for by name (SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(asked && !std::strcmp(asked, driver))) {
        Log::Error("no display for the window (only SDL's off-screen driver is available)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Gamepads are optional: without them the window still opens. SDL's mapping database
    // knows the common pads; SDL_GAMECONTROLLERCONFIG adds more.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("no gamepad support: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, o.depthBuffer ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
    if (!w->window_) {
        Log::Error(std::string("cannot create the window: ") + SDL_GetError());
        return nullptr;
    }
    if (!o.icon.empty()) SetIcon(w->window_, o.icon);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Log::Error(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->SetVsync(o.vsync);
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    Window* raw = w.get();
    w->pump_.screenSize = [raw] { return raw->Size(); };
    w->pump_.toggleFullscreen = [raw] { raw->SetFullscreen(!raw->IsFullscreen()); };
    w->pump_.resized = [raw] { raw->UpdateScreenSize(); };
    w->pump_.onFocusChanged = [raw](bool focused) {
        if (raw->onFocusChanged) raw->onFocusChanged(focused);
    };
    w->UpdateScreenSize();
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video stays up until the process ends: closing the display would unload the GL
    // driver, and what it keeps for the process could then no longer be told apart from ours
    // by the leak checker (sanitizer_suppressions.cpp names it).
}

void Window::UpdateScreenSize() {
    Vec2 s = Size();
    Input::SetScreenSize(s);
}

Vec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("fullscreen switch failed: ") + SDL_GetError());
    UpdateScreenSize();
}

bool Window::ShouldQuit() const { return pump_.Closed() || Application::QuitRequested(); }

bool Window::SetVsync(bool on) {
    vsync_ = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
    if (on && !vsync_) Log::Info(std::string("vsync unavailable: ") + SDL_GetError());
    return vsync_;
}

void Window::PumpEvents() {
    Input::BeginFrame();
    // The pointer is held for looking around while the game asked for it in the last frame,
    // and never while the window is in the background.
    bool capture = Input::PointerCaptureWanted() && HasFocus();
    if (capture != Input::PointerCaptured()) {
        if (SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE) == 0 || !capture)
            Input::SetPointerCaptured(capture);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) pump_.Handle(e);
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

bool Window::Screenshot(const std::string& path) const {
    Vec2 s = Size();
    int w = int(s.x), h = int(s.y);
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; PNG's at the top.
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = &pixels[size_t(h - 1 - y) * w * 4];
        uint8_t* dst = &rgb[size_t(y) * w * 3];
        for (int x = 0; x < w; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        Log::Error("cannot write screenshot: " + path);
        return false;
    }
    Log::Info("screenshot written: " + path);
    return true;
}

}  // namespace engine
