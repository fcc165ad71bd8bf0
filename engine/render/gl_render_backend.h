#pragma once
// OpenGL 3.3 core backend (through libepoxy). Needs the window's context to be current when it
// is created and whenever it draws. Shapes are drawn instanced: one draw per shape per camera,
// with every renderer's matrix and colour streamed into a buffer once a frame.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/render_backend.h"

namespace engine {

class GlRenderBackend : public RenderBackend {
public:
    // nullptr (and a logged error) if the context lacks what the backend needs.
    static std::unique_ptr<GlRenderBackend> Create();
    ~GlRenderBackend() override;

    void BeginFrame(int widthPixels, int heightPixels) override;
    void DrawScene(const SceneFrame& scene) override;
    void DrawUi(const UiFrame& ui) override;
    void EndFrame() override;

    // Draw calls issued in the last frame (3D and UI), for the benchmark and the probe.
    int DrawCalls() const { return drawCalls_; }

    struct Gl;  // GL object names, kept out of the header

private:
    GlRenderBackend();
    bool Init();
    unsigned Texture(const std::string& name, const UiFrame& ui);
    bool SceneTarget(int w, int h);  // the smaller target for a render scale below 1
    void ClearWindow();
    bool ShadowTarget();             // the sun's depth map and its programs, made on first use
    bool SunShadowPass(const SceneFrame& scene);  // false: drawn without sun shadows

    std::unique_ptr<Gl> gl_;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
};

}  // namespace engine
