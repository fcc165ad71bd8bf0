#pragma once
// A coarse depth picture of the big walls nearest the eye, drawn on the CPU, so that whole cells
// of the city standing behind them are never sent to the rasteriser (which pays for every
// fragment it rejects by depth as for one it fills). Conservative both ways: a wall marks only
// the buffer's pixels it covers wholly, with the farthest depth it has in each, and a box is
// hidden only when every pixel its screen rectangle touches is marked nearer than the box's
// nearest corner. Perspective views only (depth is 1 / w).
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mat4.h"

namespace engine {

class OcclusionBuffer {
public:
    static constexpr int kWidth = 128;

    // Empty, for this view's projection; height follows the view's aspect.
    void Begin(const Mat4& viewProjection, float aspect);
    // A flat convex face, corners in order round its edge (world space). Only the part in front
    // of the near plane counts, as only that part is drawn.
    void AddFace(const Vec3* corners, int count);
    // Whether the box is wholly behind what was added.
    bool Hidden(Vec3 boundsMin, Vec3 boundsMax) const;
    bool Empty() const { return empty_; }

private:
    Mat4 vp_;
    int height_ = 0;
    bool empty_ = true;
    std::vector<float> near_;  // per pixel: 1 / w of the farthest point of its nearest wall; 0 none
};

}  // namespace engine
