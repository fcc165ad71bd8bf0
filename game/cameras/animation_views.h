#pragma once
// Tells the animation system each frame where the enabled cameras look from, so the people
// nobody can see (behind the camera, past the fog) skip their poses. Runs as a world system;
// the same in a window and headless, so the game plays the same either way.
#include <vector>

#include "engine/core/world.h"

namespace engine {
class Camera;
}

namespace game {

class AnimationViews : public engine::System {
public:
    // Degrees added round each view: the cameras move after the poses are written, so this
    // frame's view is last frame's, and a quick turn should not meet people caught unposed.
    static constexpr float kMargin = 15;

    void OnFrameStart() override;

private:
    std::vector<engine::Camera*> cameras_;  // kept: no allocation a frame
};

}  // namespace game
