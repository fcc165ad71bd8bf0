#include "engine/render/occlusion_buffer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Clip {
    float x, y, z, w;
};

Clip Project(const Mat4& m, Vec3 p) {
    return {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3),
            m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3),
            m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3),
            m.At(3, 0) * p.x + m.At(3, 1) * p.y + m.At(3, 2) * p.z + m.At(3, 3)};
}

// Walls are marked a little farther, and boxes tested a little nearer, than they are: rounding
// never hides what shows.
constexpr float kMargin = 1e-3f;

}  // namespace

void OcclusionBuffer::Begin(const Mat4& viewProjection, float aspect) {
    vp_ = viewProjection;
    height_ = std::clamp(int(std::lround(kWidth / std::max(aspect, 1e-3f))), 1, 4 * kWidth);
    near_.assign(size_t(kWidth) * size_t(height_), 0.f);
    empty_ = true;
}

void OcclusionBuffer::AddFace(const Vec3* corners, int count) {
    if (count < 3 || count > 4) return;
    // Clipped to the near plane (z >= -w in clip space): at most one corner more.
    Clip in[4], out[5];
    for (int i = 0; i < count; ++i) in[i] = Project(vp_, corners[i]);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Clip &a = in[i], &b = in[(i + 1) % count];
        const float da = a.z + a.w, db = b.z + b.w;
        if (da >= 0) out[n++] = a;
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            out[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        }
    }
    if (n < 3) return;
    // In buffer pixels, with 1 / w (affine over a flat face on screen).
    float sx[5], sy[5], sn[5];
    float minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < n; ++i) {
        if (out[i].w <= 1e-6f) return;
        const float inv = 1 / out[i].w;
        sx[i] = (out[i].x * inv * 0.5f + 0.5f) * kWidth;
        sy[i] = (out[i].y * inv * 0.5f + 0.5f) * float(height_);
        sn[i] = inv;
        minY = std::min(minY, sy[i]);
        maxY = std::max(maxY, sy[i]);
    }
    // The plane of 1 / w over the screen, from the corner and the two others spanning most.
    float best = 0, a = 0, b = 0;
    for (int i = 1; i + 1 < n; ++i) {
        const float ux = sx[i] - sx[0], uy = sy[i] - sy[0], vx = sx[i + 1] - sx[0], vy = sy[i + 1] - sy[0];
        const float det = ux * vy - uy * vx;
        if (std::fabs(det) <= std::fabs(best)) continue;
        best = det;
        const float un = sn[i] - sn[0], vn = sn[i + 1] - sn[0];
        a = (un * vy - vn * uy) / det;
        b = (vn * ux - un * vx) / det;
    }
    if (std::fabs(best) < 1e-3f) return;  // edge on
    const float c = sn[0] - a * sx[0] - b * sy[0];
    // Where a horizontal line crosses the face: [lo, hi], or none.
    auto span = [&](float y, float& lo, float& hi) {
        lo = 1e30f;
        hi = -1e30f;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const float y0 = sy[i], y1 = sy[j];
            if ((y < std::min(y0, y1)) || (y > std::max(y0, y1))) continue;
            if (y0 == y1) {
                lo = std::min({lo, sx[i], sx[j]});
                hi = std::max({hi, sx[i], sx[j]});
                continue;
            }
            const float x = sx[i] + (sx[j] - sx[i]) * (y - y0) / (y1 - y0);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        return lo <= hi;
    };
    const int row0 = std::max(0, int(std::ceil(minY))), row1 = std::min(height_, int(std::floor(maxY)));
    float lo0, hi0, lo1, hi1;
    bool had = row0 < row1 && span(float(row0), lo0, hi0);
    for (int row = row0; row < row1; ++row) {
        const bool has = span(float(row + 1), lo1, hi1);
        // A convex face covers a pixel row wholly where it covers both its edges.
        if (had && has) {
            const int i0 = std::max(0, int(std::ceil(std::max(lo0, lo1)))),
                      i1 = std::min(kWidth, int(std::floor(std::min(hi0, hi1))));
            float* line = near_.data() + size_t(row) * kWidth;
            for (int i = i0; i < i1; ++i) {
                // The farthest of the pixel: the least 1 / w at its corners.
                float least = a * float(i) + b * float(row) + c + std::min(a, 0.f) + std::min(b, 0.f);
                least *= 1 - kMargin;
                if (least > line[i]) {
                    line[i] = least;
                    empty_ = false;
                }
            }
        }
        had = has;
        lo0 = lo1;
        hi0 = hi1;
    }
}

bool OcclusionBuffer::Hidden(Vec3 lo, Vec3 hi) const {
    if (empty_) return false;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, nearest = 0;
    for (int k = 0; k < 8; ++k) {
        const Clip p = Project(vp_, {k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
        if (p.w <= 1e-4f) return false;  // reaches round the eye
        const float inv = 1 / p.w;
        const float x = (p.x * inv * 0.5f + 0.5f) * kWidth, y = (p.y * inv * 0.5f + 0.5f) * float(height_);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        nearest = std::max(nearest, inv);
    }
    nearest *= 1 + kMargin;
    const int i0 = std::max(0, int(std::floor(minX))), i1 = std::min(kWidth, int(std::ceil(maxX)));
    const int j0 = std::max(0, int(std::floor(minY))), j1 = std::min(height_, int(std::ceil(maxY)));
    if (i0 >= i1 || j0 >= j1) return false;  // off the buffer: the frustum's business
    for (int j = j0; j < j1; ++j) {
        const float* line = near_.data() + size_t(j) * kWidth;
        for (int i = i0; i < i1; ++i)
            if (line[i] <= nearest) return false;
    }
    return true;
}

}  // namespace engine
