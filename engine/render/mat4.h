#pragma once
// Column-major 4x4 matrices for the renderer: view, projection and their products.
// Camera space is left-handed like the world: +X right, +Y up, +Z forward (into the screen),
// which maps straight onto OpenGL's normalised device coordinates.
#include "engine/core/math.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;  // with the perspective divide
    Vec3 MultiplyPoint3x4(Vec3 p) const;
    void Transform(const float in[4], float out[4]) const;

    static Mat4 Identity() { return {}; }
    static Mat4 FromArray(const float a[16]);
    // World-to-camera for a camera at `position` turned by `rotation` (scale ignored).
    static Mat4 View(Vec3 position, Quat rotation);
    static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    // halfHeight: half the visible height in world units.
    static Mat4 Orthographic(float halfHeight, float aspect, float zNear, float zFar);
    // Pixels to clip space, origin bottom-left (the UI pass).
    static Mat4 Ortho2D(float width, float height);
};

}  // namespace engine
