/*
 * Builds a curve through points and lets callers address it by distance instead of by curve
 * parameter. Build cleans the points, then walks the curve in small steps, filling two parallel
 * tables: the length so far and the parameter (segment index plus t) at each sample. PointAt
 * searches the lengths, interpolates the matching parameter and evaluates the curve there;
 * DirectionAt takes the difference of two such points. The tables match the points only as Build
 * left them, so changed points need a new Build.
 */
#include "kit/path/spline.h"

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

using engine::Vec3;

// Arc-length samples per segment grow with its size, so speed stays steady on long segments.
constexpr float kSampleSpacing = 0.1f;
constexpr int kMinSamples = 16, kMaxSamples = 1024;
constexpr float kSame = 1e-5f;

// Knot step of the centripetal parameterisation; coincident points fall back to a unit step.
float KnotStep(Vec3 a, Vec3 b) {
    // The square root of the distance is the centripetal spacing: points 4 apart get a step of 2.
    // The unit fallback keeps Eval from dividing by zero.
    float d = std::sqrt(Distance(a, b));
    return d > 1e-4f ? d : 1.f;
}

}  // namespace

void Spline::Build(std::vector<Vec3> points, bool closed) {
    points_.clear();
    for (const Vec3& p : points)
        if (points_.empty() || Distance(points_.back(), p) > kSame) points_.push_back(p);
    if (closed && points_.size() > 1 && Distance(points_.front(), points_.back()) <= kSame) points_.pop_back();
    // Closing needs three distinct points; with two, the curve stays an open line.
    closed_ = closed && points_.size() > 2;

    lengths_.assign(1, 0.f);
    params_.assign(1, 0.f);
    length_ = 0;
    int n = Segments();
    Vec3 prev = n > 0 ? Eval(0, 0) : Vec3{};
    for (int s = 0; s < n; ++s) {
        // A chord of 5 gets 50 samples, a chord of 1 is raised from 10 to 16, and very long ones
        // stop at 1024.
        int samples = std::clamp(int(std::ceil(Distance(Control(s), Control(s + 1)) / kSampleSpacing)), kMinSamples,
                                 kMaxSamples);
        for (int k = 1; k <= samples; ++k) {
            float t = float(k) / float(samples);
            Vec3 p = Eval(s, t);
            length_ += Distance(prev, p);
            lengths_.push_back(length_);
            params_.push_back(float(s) + t);
            prev = p;
        }
    }
}

int Spline::Segments() const {
    int n = int(points_.size());
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

Vec3 Spline::Control(int i) const {
    int n = int(points_.size());
    // The second modulo handles negative indices: with 4 points, -1 gives -1, then 3, the last
    // point.
    if (closed_) return points_[((i % n) + n) % n];
    if (i < 0) return points_[0] * 2.f - points_[1];
    if (i >= n) return points_[n - 1] * 2.f - points_[n - 2];
    return points_[i];
}

Vec3 Spline::Eval(int s, float t) const {
    // Barry-Goldman pyramid over the knots of the four control points around segment s.
    Vec3 p0 = Control(s - 1), p1 = Control(s), p2 = Control(s + 1), p3 = Control(s + 2);
    float t0 = 0, t1 = t0 + KnotStep(p0, p1), t2 = t1 + KnotStep(p1, p2), t3 = t2 + KnotStep(p2, p3);
    float u = t1 + (t2 - t1) * t;
    auto mix = [](Vec3 a, Vec3 b, float ta, float tb, float x) { return a * ((tb - x) / (tb - ta)) + b * ((x - ta) / (tb - ta)); };
    Vec3 a1 = mix(p0, p1, t0, t1, u), a2 = mix(p1, p2, t1, t2, u), a3 = mix(p2, p3, t2, t3, u);
    Vec3 b1 = mix(a1, a2, t0, t2, u), b2 = mix(a2, a3, t1, t3, u);
    return mix(b1, b2, t1, t2, u);
}

float Spline::Wrap(float d) const {
    if (length_ <= 0) return 0;
    if (!closed_) return std::clamp(d, 0.f, length_);
    // fmod keeps the sign of d, so on a length of 10, -3 stays -3 and is lifted to 7.
    d = std::fmod(d, length_);
    return d < 0 ? d + length_ : d;
}

Vec3 Spline::PointAt(float d) const {
    if (points_.empty()) return {};
    if (Segments() == 0) return points_[0];
    d = Wrap(d);
    // The sample interval holding d, then the parameter in proportion within it.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
    // At d equal to the full length upper_bound returns the end, so the index is held to the last
    // interval, where k + 1 still exists.
    size_t k = size_t(std::clamp<std::ptrdiff_t>(it - lengths_.begin() - 1, 0, std::ptrdiff_t(lengths_.size()) - 2));
    float span = lengths_[k + 1] - lengths_[k];
    float f = span > 0 ? (d - lengths_[k]) / span : 0;
    float u = params_[k] + (params_[k + 1] - params_[k]) * std::clamp(f, 0.f, 1.f);
    // At the very end u equals the segment count; this keeps the last segment, with t = 1.
    int s = std::min(int(u), Segments() - 1);
    return Eval(s, u - float(s));
}

Vec3 Spline::DirectionAt(float d) const {
    if (length_ <= 0) return {};
    // The half step shrinks with short curves: 0.02 on a length of 20, and 0.05 from a length of
    // 50 up. Open curves clip it at their ends, closed ones let PointAt wrap it.
    float e = std::min(0.05f, length_ * 1e-3f);
    float a = d - e, b = d + e;
    if (!closed_) {
        d = Wrap(d);
        a = std::max(0.f, d - e);
        b = std::min(length_, d + e);
    }
    return (PointAt(b) - PointAt(a)).Normalized();
}

}  // namespace kit
