#pragma once
// Moves its object along a smooth path at a steady speed, facing the way it goes.
// The path runs through the children of `path` (in order, at their world positions when the
// follower starts or RebuildPath is called), or through `points` (world positions) when no
// path object is set. A looping path closes back to its first point and goes round for ever;
// an open path stops at its end and calls `onReachedEnd` once.
// Paused, the follower leaves its object alone, so it stays exactly where it was.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "kit/path/spline.h"

namespace kit {

class PathFollower : public engine::Component {
public:
    engine::Handle<engine::GameObject> path;
    std::vector<engine::Vec3> points;
    float speed = 5;  // units per second of scaled time; negative runs backwards
    bool loop = false;
    bool faceAlongPath = true;
    bool startPaused = false;
    float startDistance = 0;
    engine::Binding onReachedEnd;

    void Start() override;
    void Update() override;

    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    bool IsPaused() const { return paused_; }
    void SetSpeed(float unitsPerSecond) { speed = unitsPerSecond; }

    // Distance travelled along the path from its first point.
    float Distance() const { return distance_; }
    // Moves the object to that point of the path now (even while paused).
    void SetDistance(float distance);
    float Length() const { return spline_.Length(); }
    // An open path whose end (in the direction of travel) has been reached.
    bool AtEnd() const { return atEnd_; }
    // Re-reads the points (and the loop flag) and puts the object back on the path.
    void RebuildPath();
    const Spline& GetSpline() const { return spline_; }

private:
    void Place();
    Spline spline_;
    float distance_ = 0;
    bool paused_ = false;
    bool atEnd_ = false;
    bool built_ = false;
};

}  // namespace kit
