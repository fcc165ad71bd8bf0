/*
 * Carries an object along a spline by keeping one number, the distance travelled. Start,
 * SetDistance and RebuildPath make sure the curve exists, then set that distance; Update advances
 * it by speed times the scaled frame time. Place turns it into a position and, if asked, a
 * rotation. Because built_ is set by whichever comes first, a SetDistance made before Start wins
 * over startDistance.
 */
#include "kit/path/path_follower.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace kit {

void PathFollower::Start() {
    paused_ = paused_ || startPaused;
    if (built_) return;  // SetDistance came first and already placed it
    distance_ = startDistance;
    RebuildPath();
}

void PathFollower::RebuildPath() {
    std::vector<engine::Vec3> pts;
    if (engine::GameObject* p = path.Get()) {
        for (engine::GameObject* c : p->Children()) pts.push_back(c->transform().position());
    } else {
        pts = points;
    }
    if (pts.empty())
        engine::Log::Warning("path follower on '" + gameObject().Path() + "' has no points to follow");
    spline_.Build(std::move(pts), loop);
    built_ = true;
    // The kept distance is fitted to the new curve: 12 on an open path that is now 8 long becomes
    // 8.
    distance_ = spline_.Wrap(distance_);
    atEnd_ = false;
    Place();
}

void PathFollower::SetDistance(float d) {
    if (!built_) RebuildPath();
    distance_ = spline_.Wrap(d);
    atEnd_ = false;
    Place();
}

void PathFollower::Update() {
    if (paused_ || spline_.Empty()) return;
    float len = spline_.Length();
    float d = distance_ + speed * engine::Time::deltaTime;
    if (spline_.Closed()) {
        distance_ = spline_.Wrap(d);
    } else {
        // The sign of speed picks which end counts, so a forward follower standing at 0 has not
        // arrived; at speed 0 neither end does.
        bool past = (speed > 0 && d >= len) || (speed < 0 && d <= 0);
        distance_ = spline_.Wrap(d);
        // The flag and position are settled before the event, and nothing is written after it, so
        // a handler may call SetDistance or RebuildPath and keep its result.
        if (past && !atEnd_) {
            atEnd_ = true;
            Place();
            onReachedEnd.Invoke();
            return;
        }
        if (!past) atEnd_ = false;
    }
    Place();
}

void PathFollower::Place() {
    if (spline_.Empty()) return;
    transform().SetPosition(spline_.PointAt(distance_));
    if (!faceAlongPath) return;
    engine::Vec3 dir = spline_.DirectionAt(distance_) * (speed < 0 ? -1.f : 1.f);
    if (dir.SqrLength() > 0) transform().SetRotation(engine::Quat::LookRotation(dir));
}

SKY_COMPONENT(PathFollower) {
    b.Field("path", &PathFollower::path);
    b.Field("points", &PathFollower::points);
    b.Field("speed", &PathFollower::speed);
    b.Field("loop", &PathFollower::loop);
    b.Field("faceAlongPath", &PathFollower::faceAlongPath);
    b.Field("startPaused", &PathFollower::startPaused);
    b.Field("startDistance", &PathFollower::startDistance);
    b.Field("onReachedEnd", &PathFollower::onReachedEnd);
    b.Op("Pause", &PathFollower::Pause);
    b.Op("Resume", &PathFollower::Resume);
    b.Op("SetSpeed", &PathFollower::SetSpeed);
    b.Op("SetDistance", &PathFollower::SetDistance);
    b.Op("RebuildPath", &PathFollower::RebuildPath);
}

}  // namespace kit
