#pragma once
// A frame-rate readout on real time, so it keeps counting while the game is paused. Each
// half-second period ends exactly 0.5 s after the one before: after a stall the next frames
// each close a period (small figures) until the readout has caught up.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace game {

class FPSCounter : public engine::Component {
public:
    static constexpr float fpsMeasurePeriod = 0.5f;
    static inline const std::string display = "{0} FPS";

    int m_FpsAccumulator = 0;
    float m_FpsNextPeriod = 0;  // real time at which the current period ends
    int m_CurrentFps = 0;
    engine::Handle<engine::Text> m_Text;  // the label on this object

    void Start() override;
    void Update() override;

    // display with the figure in place of {0}.
    static std::string Format(int fps);
};

}  // namespace game
