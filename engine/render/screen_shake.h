#pragma once
// A short shake of the main camera's view when a blow lands. Process-wide and cosmetic: it
// moves only what is drawn, never the camera's transform, so aiming and game logic are untouched.
#include "engine/core/math.h"
#include "engine/render/mat4.h"

namespace engine {

class ScreenShake {
public:
    // Shakes by up to `strength` world units, dying away over `seconds`. A stronger shake
    // replaces a weaker one still running.
    static void Add(float strength, float seconds = 0.25f);
    // The offset to add to the camera's position now (zero when still).
    static Vec3 Offset();
    static bool Active();
    static void Reset();
    // `view` seen from a camera moved by Offset().
    static Mat4 Apply(const Mat4& view);
};

}  // namespace engine
