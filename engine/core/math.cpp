/*
 * Builds unit quaternions from angles, axes and directions, blends and compares them, and turns
 * them back into Euler angles. Euler() and the opposite-direction case of FromTo() go through
 * AngleAxis(). Directions too short to use give the identity, and cosines and sines are kept
 * within [-1, 1] before acos or asin sees them.
 */
#include "engine/core/math.h"

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    // The axis may have any length but near zero. 90 degrees about Up gives h = 45 degrees, so {0,
    // 0.707, 0, 0.707}.
    Vec3 a = axis.Normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::Euler(Vec3 d) {
    // Applied Z first, then X, then Y (extrinsic), i.e. q = qy * qx * qz.
    return AngleAxis(d.y, Vec3::Up()) * AngleAxis(d.x, Vec3::Right()) * AngleAxis(d.z, Vec3::Forward());
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-9f) return {};
    return {x / l, y / l, z / l, w / l};
}

static float Wrap360(float a) {
    // fmod keeps the sign, so -90 stays -90 and then becomes 270. A tiny negative rounds to 360
    // after the addition; the last test folds that to 0.
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 359.9999f) a = 0;
    return a;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    float sinx = 2.f * (w * x - y * z);
    sinx = std::clamp(sinx, -1.f, 1.f);
    float ex, ey, ez;
    // Near straight up or down, Y and Z turn about the same axis, so Z is set to 0 and Y takes
    // both: Euler(90, 30, 10) reads back as (90, 20, 0).
    if (std::fabs(sinx) > 0.9999f) {
        ex = std::copysign(90.f, sinx);
        ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinx) * kRad2Deg;
        ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z)) * kRad2Deg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < 1e-9f) return {};
    Vec3 r = Cross(up, f).Normalized();
    // up is parallel to forward, as when looking straight up with the default up, so another
    // reference supplies the right vector.
    if (r.SqrLength() < 1e-9f) r = Cross(Vec3::Forward(), f).Normalized();
    Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m11 = u.y, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // The branches pick a component of size at least 0.5 to divide by (s is four times it), which
    // keeps s at 2 or more.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.f) * 2.f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.Normalized();
}

Quat Quat::FromTo(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Dot(a, b);
    if (d > 0.99999f) return {};
    if (d < -0.99999f) {
        // Opposite directions have a zero cross product, so any perpendicular axis serves for the
        // half turn; Up takes over when a lies along X.
        Vec3 axis = Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
        return AngleAxis(180.f, axis);
    }
    Vec3 c = Cross(a, b);
    // With sin and 1 + cos as parts, normalizing yields the half-angle quaternion without
    // trigonometry.
    return Quat{c.x, c.y, c.z, 1.f + d}.Normalized();
}

Quat Slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b takes the shorter way round.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // sin(th) is nearly 0 here, so a normalized straight blend replaces the division by it.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    float th = std::acos(d), s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Angle(Quat a, Quat b) {
    // The absolute value makes q and -q count as equal, so the result lies in [0, 180].
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.f * std::acos(std::min(d, 1.f)) * kRad2Deg;
}

}  // namespace engine
