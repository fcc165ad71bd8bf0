/*
 * Holds one process-wide scale, kept within its limits.
 */
#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
float gScale = 1;
}

float RenderScale() { return gScale; }

void SetRenderScale(float scale) {
    // NaN would pass through std::clamp; infinities also become full scale.
    if (!std::isfinite(scale)) scale = kMaxRenderScale;
    gScale = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

}  // namespace engine
