#pragma once
// Where frames go: a GPU backend draws them, the null backend only counts them. Picked once
// at start-up by the runtime (window or headless).
#include <functional>
#include <utility>

#include "engine/render/render_frame.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // False: the render system skips building frames and only calls Begin/EndFrame.
    virtual bool WantsFrames() const { return true; }
    virtual void BeginFrame(int widthPixels, int heightPixels) = 0;
    virtual void DrawScene(const SceneFrame& scene) = 0;
    virtual void DrawUi(const UiFrame& ui) = 0;
    virtual void EndFrame() = 0;
    long long FramesRendered() const { return frames_; }

    // How a finished frame reaches the screen (the window's swap). With one set, a backend that
    // draws asynchronously shows each frame just before the next one starts drawing rather
    // than when it ends: the game's next update then runs while the rasteriser is still
    // filling the last frame's pixels. Without one, the caller swaps after each frame.
    void SetPresent(std::function<void()> present) { present_ = std::move(present); }
    // Shows the last frame now if it is still waiting (after a screenshot, at the end, paused).
    void PresentPending() {
        if (!pending_) return;
        pending_ = false;
        if (present_) present_();
    }

protected:
    long long frames_ = 0;
    bool pending_ = false;  // a frame is drawn and not yet shown
    std::function<void()> present_;
};

// Does nothing; counts frames. With `keepFrames`, the last frame is kept for tests to read.
class NullRenderBackend : public RenderBackend {
public:
    bool keepFrames = false;
    SceneFrame lastScene;
    UiFrame lastUi;

    bool WantsFrames() const override { return keepFrames; }
    void BeginFrame(int, int) override {}
    void DrawScene(const SceneFrame& scene) override {
        if (keepFrames) lastScene = scene;
    }
    void DrawUi(const UiFrame& ui) override {
        if (keepFrames) lastUi = ui;
    }
    void EndFrame() override { ++frames_; }
};

}  // namespace engine
