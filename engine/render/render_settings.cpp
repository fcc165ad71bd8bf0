/*
 * Registers the scene look's fields for reflection and finds the settings in force. Enabling and
 * disabling maintain a process-wide list across worlds, which Current() scans on each call.
 */
#include "engine/render/render_settings.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

#include <algorithm>
#include <vector>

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

namespace {
// Enabled settings in enabling order: asked for every frame, never searched for.
std::vector<RenderSettings*>& Enabled() {
    static std::vector<RenderSettings*> all;
    return all;
}
}  // namespace

void RenderSettings::OnEnable() { Enabled().push_back(this); }

void RenderSettings::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const RenderSettings& RenderSettings::Current() {
    const World* w = World::Current();
    // With two enabled in one world, the earlier enabled wins; turning it off and on puts it
    // behind the other. A null current world matches nothing, so the defaults apply.
    for (const RenderSettings* s : Enabled())
        if (&s->world() == w && !s->IsDestroyed()) return *s;
    // Built on first need and kept, so the returned reference stays valid.
    static const RenderSettings defaults;
    return defaults;
}

}  // namespace engine
