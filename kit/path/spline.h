#pragma once
// A smooth curve through points (centripetal Catmull-Rom, so sharp corners and uneven spacing
// do not loop or overshoot), addressed by distance along it. Closed curves join the last
// point back to the first.
#include <vector>

#include "engine/core/math.h"

namespace kit {

class Spline {
public:
    Spline() = default;
    Spline(std::vector<engine::Vec3> points, bool closed) { Build(std::move(points), closed); }
    // Consecutive repeated points are dropped, and a closed curve's last point if it repeats the first.
    void Build(std::vector<engine::Vec3> points, bool closed);

    bool Empty() const { return points_.empty(); }
    bool Closed() const { return closed_; }
    const std::vector<engine::Vec3>& Points() const { return points_; }
    float Length() const { return length_; }

    // Open curves clamp the distance to [0, Length]; closed ones wrap it.
    float Wrap(float distance) const;
    engine::Vec3 PointAt(float distance) const;
    // Unit direction of travel at the distance (towards increasing distance); zero if undefined.
    engine::Vec3 DirectionAt(float distance) const;

private:
    engine::Vec3 Eval(int segment, float t) const;
    engine::Vec3 Control(int i) const;  // with mirrored end points for open curves
    int Segments() const;

    std::vector<engine::Vec3> points_;
    bool closed_ = false;
    // Arc length at parameter samples (segment index + t), in step.
    std::vector<float> lengths_;
    std::vector<float> params_;
    float length_ = 0;
};

}  // namespace kit
