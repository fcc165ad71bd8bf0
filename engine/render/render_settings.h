#pragma once
// Scene-wide look: sky, ambient light and fog. A scene holds at most one; without it the
// defaults below apply.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public Component {
public:
    Color skyColor{0.53f, 0.74f, 0.92f, 1};   // what Skybox cameras clear to
    Color ambientLight{0.42f, 0.45f, 0.52f, 1};
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.70f, 0.80f, 0.90f, 1};
    float fogStartDistance = 60;   // linear fog, world units from the camera
    float fogEndDistance = 300;
    float fogDensity = 0.01f;      // exponential fog

    // The enabled settings of the current world, else a default instance.
    static const RenderSettings& Current();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
