/*
 * Registers the light's fields and works out its direction and the current sun on request, storing
 * neither here.
 */
#include "engine/render/light.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

SKY_COMPONENT(Light) {
    b.Field("color", &Light::color);
    b.Field("intensity", &Light::intensity);
}

Vec3 Light::Direction() const { return transform().forward().Normalized(); }

Light* Light::Sun() { return FindObjectOfType<Light>(); }

}  // namespace engine
