#include "engine/render/render_settings.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

SKY_COMPONENT(RenderSettings) {
    b.Field("skyColor", &RenderSettings::skyColor);
    b.Field("ambientLight", &RenderSettings::ambientLight);
    b.Field("fog", &RenderSettings::fog);
    b.Enum("fogMode", &RenderSettings::fogMode, {"Linear", "Exponential", "ExponentialSquared"});
    b.Field("fogColor", &RenderSettings::fogColor);
    b.Field("fogStartDistance", &RenderSettings::fogStartDistance);
    b.Field("fogEndDistance", &RenderSettings::fogEndDistance);
    b.Field("fogDensity", &RenderSettings::fogDensity);
}

const RenderSettings& RenderSettings::Current() {
    if (const RenderSettings* s = FindObjectOfType<RenderSettings>()) return *s;
    static const RenderSettings defaults;
    return defaults;
}

}  // namespace engine
