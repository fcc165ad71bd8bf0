/*
 * Supplies the vector, quaternion, colour and rectangle arithmetic as plain values that are passed
 * by copy and hold no shared state. Vec3 carries the basics that Quat builds on: Cross() drives
 * the rotation of a vector, and Normalized() guards the directions that rotations are made from.
 * Equality is exact, component by component, with no tolerance for rounding.
 */
#pragma once
// Small value types for positions, rotations and colours. Angles in degrees unless named *Rad.
#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Has no check for zero, so callers test the length first, as Normalized() and MoveTowards()
    // do.
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    // Gives either a vector of length 1 or exactly zero, never NaN from a zero length.
    // LookRotation() relies on this to detect unusable directions.
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    // Y is up, Z forward and X right, with Cross(Up, Forward) = Right. LookRotation() depends on
    // that order of factors.
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
// t is not clamped: Lerp(0, 10, 1.5) gives 15. Pass t through Clamp01() where overshoot is
// unwanted.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// NaN fails both comparisons and comes back as NaN.
constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Returns to itself once it is within maxStep, so repeated steps land exactly and don't overshoot:
// from 0 to 10 in steps of 4 goes 4, 8, 10. The second test avoids dividing by a near-zero length.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float l = d.Length();
    return (l <= maxStep || l < 1e-6f) ? to : from + d / l * maxStep;
}

// Unit quaternion; Euler order matches the usual game convention: Z, then X, then Y.
struct Quat {
    // The default is the identity rotation, which is why functions return {} for "no rotation".
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(Vec3 degrees);
    static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat FromTo(Vec3 from, Vec3 to);
    Vec3 EulerAngles() const;  // each in [0, 360)
    // This is the conjugate, which equals the inverse only at unit length.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;
    // The right factor is applied first: (a * b) * v equals a * (b * v). A child's local rotation
    // therefore goes on the right of its parent's.
    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {  // inline: the pose of every part of every character, each frame
        const Vec3 q{x, y, z};
        // Two cross products replace the full q * v * inverse(q); this holds only for a unit
        // quaternion. A quarter turn about Up takes Forward to Right: t = (1.414, 0, 0), t * w =
        // (1, 0, 0), and Cross(q, t) = (0, 0, -1) cancels v.
        const Vec3 t = Cross(q, v) * 2.f;
        return v + t * w + Cross(q, t);
    }
    // q and -q turn vectors alike yet compare unequal here; use Angle() to compare rotations.
    bool operator==(const Quat&) const = default;
};

Quat Slerp(Quat a, Quat b, float t);
float Angle(Quat a, Quat b);  // degrees between two rotations

struct Color {
    // Starts as opaque white, so a tint left unset changes nothing when multiplied in.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle, y up (canvas units or pixels depending on the caller).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // All four edges count as inside: a 10 by 10 rectangle at the origin contains (10, 5).
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    // The tests are strict, so rectangles that merely share an edge do not overlap, unlike the
    // inclusive edges of Contains().
    constexpr bool Overlaps(const Rect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
