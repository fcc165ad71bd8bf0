#pragma once
// Each frame, after LateUpdate: the 3D pass (every enabled camera by depth, every enabled
// mesh renderer on an active object) and then the UI pass, handed to the backend.
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_frame.h"

namespace engine {

class Camera;
class Font;

class RenderSystem : public System {
public:
    explicit RenderSystem(RenderBackend& backend);
    ~RenderSystem() override;

    void OnRender() override;

    // Builds this frame's data without drawing it (also used by OnRender).
    void BuildScene(SceneFrame& out) const;
    void BuildUi(UiFrame& out);

    RenderBackend& Backend() { return backend_; }
    // The UI font, DejaVu Sans (Paths::Font), loaded on first use.
    const Font* UiFont();

private:
    RenderBackend& backend_;
    SceneFrame scene_;
    mutable std::vector<Camera*> cameras_;  // kept between frames
    UiFrame ui_;
    std::unique_ptr<Font> font_;
    bool fontTried_ = false;
};

}  // namespace engine
