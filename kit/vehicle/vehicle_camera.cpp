/*
 * Places the camera in LateUpdate through Place, whose blend says how far to move towards the
 * wanted view: 1 jumps, less eases. Switching the view, a new target or enabling only sets a flag
 * that makes the next placement a jump. Fixed views copy their spot's pose without easing.
 */
#include "kit/vehicle/vehicle_camera.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "kit/vehicle/vehicle_seat.h"

namespace kit {

using engine::Quat;
using engine::Vec3;

namespace {

// Yaw of a direction in degrees, 0 along +z, growing towards +x.
float YawOf(Vec3 d) { return std::atan2(d.x, d.z) * engine::kRad2Deg; }

// The shortest signed turn, within -180 to 180. From 350 to 10 the remainder is -340, and adding
// 360 gives 20, so the camera does not swing the long way round.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

void VehicleCamera::SwitchView() {
    int count = int(views.size()) + 1;
    // With two spots the count is 3 and the view goes 0, 1, 2, 0. A negative view is treated as 0
    // first.
    view = (std::max(view, 0) + 1) % count;
    snap_ = true;
}

void VehicleCamera::SetTarget(engine::GameObject* newTarget) {
    if (target.Get() == newTarget) return;
    target.Reset(newTarget);
    snap_ = true;
}

void VehicleCamera::UseSeat(const VehicleSeat& seat) {
    views = seat.cameraViews;
    distance = seat.cameraDistance;
    height = seat.cameraHeight;
    angle = seat.cameraAngle;
    // An index the new vehicle lacks falls back to the chase view: with two spots, 2 stays and 3
    // becomes 0.
    if (view > int(views.size())) view = 0;
}

void VehicleCamera::Snap() { Place(1); }

void VehicleCamera::Update() {
    if (!switchViewKey.empty() && engine::Input::GetKeyDown(switchViewKey)) SwitchView();
}

void VehicleCamera::LateUpdate() {
    float dt = engine::Time::deltaTime;
    // The exponential makes the swing independent of frame rate: at sharpness 5, one step of 0.02
    // s covers about 0.095 of the gap, the same as two steps of 0.01 s.
    Place(snap_ ? 1 : 1 - std::exp(-followSharpness * dt));
}

void VehicleCamera::Place(float blend) {
    engine::GameObject* t = target.Get();
    if (!t) return;
    // Catches a target assigned straight to the field, without SetTarget. followed_ is only
    // compared, not dereferenced, so it may outlive its object.
    if (t != followed_) {
        followed_ = t;
        blend = 1;
    }
    // Cleared only once there is a target, so a jump asked for earlier stays pending.
    snap_ = false;
    engine::Transform& me = transform();
    if (view < 0 || view > int(views.size())) view = 0;
    if (view > 0) {
        if (engine::GameObject* spot = views[size_t(view - 1)].Get()) {
            me.SetPosition(spot->transform().position());
            me.SetRotation(spot->transform().rotation());
            return;
        }
        view = 0;  // the spot is gone: back to the chase view
        blend = 1;
    }
    Vec3 fwd = t->transform().forward();
    // Looking straight down or up has no heading: keep the last one.
    float want = Vec3{fwd.x, 0, fwd.z}.SqrLength() > 1e-6f ? YawOf(fwd) : yaw_;
    yaw_ = blend >= 1 ? want : yaw_ + DeltaAngle(yaw_, want) * blend;
    Quat heading = Quat::Euler(0, yaw_, 0);
    Vec3 pivot = t->transform().position();
    // With the defaults and yaw 0 this is (0, 2, -6), about 6.32 long.
    Vec3 line = Vec3{0, height, 0} - heading * Vec3::Forward() * distance;
    float full = line.Length();
    Vec3 dir = full > 1e-6f ? line / full : Vec3{};
    // The cast runs clipMargin past the wanted spot to notice a wall just behind it. With a margin
    // of 0.3, a hit at 4 allows 3.7; one at 6.5 allows 6.2 of the 6.32.
    float allowed = full;
    engine::RaycastHit hit;
    // From inside the vehicle's own box, which a line starting there does not hit.
    if (full > 0 && engine::Physics::Linecast(pivot, pivot + dir * (full + clipMargin), hit, collisionLayers))
        allowed = std::max(0.f, std::min(full, hit.distance - clipMargin));
    // In at once (never a frame inside the wall), back out at the follow rate.
    reach_ = (reach_ < 0 || blend >= 1 || allowed < reach_) ? allowed : reach_ + (allowed - reach_) * blend;
    me.SetPosition(pivot + dir * reach_);
    // The tilt is fixed rather than aimed at the target, so it stays the same when a wall pulls
    // the camera in.
    me.SetRotation(Quat::Euler(angle, yaw_, 0));
}

SKY_COMPONENT(VehicleCamera) {
    b.Field("target", &VehicleCamera::target);
    b.Field("distance", &VehicleCamera::distance);
    b.Field("height", &VehicleCamera::height);
    b.Field("angle", &VehicleCamera::angle);
    b.Field("views", &VehicleCamera::views);
    b.Field("view", &VehicleCamera::view);
    b.Field("followSharpness", &VehicleCamera::followSharpness);
    b.Field("switchViewKey", &VehicleCamera::switchViewKey);
    b.Field("collisionLayers", &VehicleCamera::collisionLayers);
    b.Field("clipMargin", &VehicleCamera::clipMargin);
    b.Op("SwitchView", &VehicleCamera::SwitchView);
    b.Op("SetTarget", &VehicleCamera::SetTarget);
    b.Op("Snap", &VehicleCamera::Snap);
}

}  // namespace kit
