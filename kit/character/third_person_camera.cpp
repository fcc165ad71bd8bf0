/*
 * Orbits a camera round a pivot above or beside its target. Each LateUpdate turns look and zoom
 * input into yaw, pitch and distance, lets freeRotationSteps take part, limits the results and
 * hands over to Place. Place eases the pivot, shortens the distance where something blocks the
 * line, and writes the camera transform.
 */
#include "kit/character/third_person_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"

namespace kit {

using engine::Input;
using engine::Quat;
using engine::Vec3;

engine::Transform& ThirdPersonCamera::CameraTransform() const {
    return cameraObject ? cameraObject->transform() : transform();
}

// With no target the pivot is this object's own position, without pivotOffset.
Vec3 ThirdPersonCamera::Pivot() const {
    return target ? target->transform().position() + pivotOffset : transform().position();
}

void ThirdPersonCamera::Start() {
    if (startBehindTarget && target) {
        Vec3 f = target->transform().forward();
        // A target facing almost straight up or down has no usable heading, so yaw keeps its set
        // value.
        if (f.x * f.x + f.z * f.z > 1e-6f) yaw = std::atan2(f.x, f.z) * engine::kRad2Deg;
    }
    Snap();
}

// Dropping the stored pivot makes the camera jump to its place instead of easing there, for
// instance after the target is teleported.
void ThirdPersonCamera::Snap() {
    hasPivot_ = false;
    Place(0, true);
}

bool ThirdPersonCamera::LookHeld() {
    // A captured mouse (and the right stick) look around without a held button.
    if (!dragToLook || Input::PointerCaptured()) return true;
    if (Input::GetPointerDown()) {
        engine::Vec2 screen = Input::ScreenSize();
        engine::Vec2 p = Input::PointerPosition();
        // Scales the pointer to 0..1 and flips y to match lookArea; a screen side of zero gives 0
        // instead of a division by zero.
        engine::Vec2 viewport{screen.x > 0 ? p.x / screen.x : 0, screen.y > 0 ? 1 - p.y / screen.y : 0};
        dragging_ = lookArea.Contains(viewport);
        // The frame of the press only starts the drag: LookHeld still returns false, so pointer
        // movement in that frame does not turn the view.
        dragFresh_ = dragging_;
    } else {
        dragFresh_ = false;
    }
    if (!Input::GetPointer()) dragging_ = false;
    return dragging_ && !dragFresh_;
}

void ThirdPersonCamera::LateUpdate() {
    float y = yaw, p = pitch;
    bool look = LookHeld();
    if (!lockInput) {
        if (look) {
            y += Input::GetAxis(lookAxisX) * sensitivityX;
            p -= Input::GetAxis(lookAxisY) * sensitivityY;
        } else {
            // The pad's right stick looks without a drag.
            y += Input::GetAxis("Pad Look X") * sensitivityX;
            p -= Input::GetAxis("Pad Look Y") * sensitivityY;
        }
        float zoom = Input::GetAxis(zoomAxis);
        if (zoom != 0) distance -= zoom * zoomSpeed;
    }
    // Steps run even while lockInput is set, and before the limits below, so pitch and distance
    // end up in range whatever a step did to them.
    freeRotationSteps.Run(*this, y, p);
    // Keeps the sign: 370 becomes 10 and -370 becomes -10.
    yaw = std::fmod(y, 360.f);
    // std::clamp requires each minimum to be no greater than its maximum, here and for the
    // distance.
    pitch = std::clamp(p, minPitch, maxPitch);
    distance = std::clamp(distance, minDistance, maxDistance);
    Place(engine::Time::deltaTime, false);
}

void ThirdPersonCamera::Place(float dt, bool snap) {
    Vec3 want = Pivot();
    if (snap || !hasPivot_ || followSharpness <= 0) {
        pivot_ = want;
    } else {
        // Exponential easing covers the same share of the gap in a given time whatever the frame
        // rate: sharpness 10 over 0.1 s closes about 63% of it, in one step or several.
        float t = 1 - std::exp(-followSharpness * dt);
        pivot_ = engine::Lerp(pivot_, want, t);
    }
    hasPivot_ = true;

    Quat rot = Quat::Euler(pitch, yaw, 0);
    Vec3 back = -(rot * Vec3::Forward());
    float dist = distance;
    if (avoidClipping && dist > 0) {
        engine::RaycastHit hit;
        // The cast reaches clipMargin past the camera, so a wall just behind it counts too. With
        // distance 5 and margin 0.2, a hit at 3 puts the camera at 2.8 and one at 5.1 at 4.9. Only
        // the local dist shrinks, so the chosen distance returns once the line is clear.
        if (engine::Physics::Linecast(pivot_, pivot_ + back * (dist + clipMargin), hit, collisionLayers))
            dist = std::max(0.f, std::min(dist, hit.distance - clipMargin));
    }
    engine::Transform& cam = CameraTransform();
    cam.SetPosition(pivot_ + back * dist);
    cam.SetRotation(rot);
}

using engine::TypeBuilder;
SKY_COMPONENT(ThirdPersonCamera) {
    using T = ThirdPersonCamera;
    b.Field("target", &T::target);
    b.Field("cameraObject", &T::cameraObject);
    b.Field("pivotOffset", &T::pivotOffset);
    b.Field("distance", &T::distance);
    b.Field("minDistance", &T::minDistance);
    b.Field("maxDistance", &T::maxDistance);
    b.Field("yaw", &T::yaw);
    b.Field("pitch", &T::pitch);
    b.Field("minPitch", &T::minPitch);
    b.Field("maxPitch", &T::maxPitch);
    b.Field("startBehindTarget", &T::startBehindTarget);
    b.Field("lookAxisX", &T::lookAxisX);
    b.Field("lookAxisY", &T::lookAxisY);
    b.Field("zoomAxis", &T::zoomAxis);
    b.Field("sensitivityX", &T::sensitivityX);
    b.Field("sensitivityY", &T::sensitivityY);
    b.Field("zoomSpeed", &T::zoomSpeed);
    b.Field("dragToLook", &T::dragToLook);
    b.Field("lookArea", &T::lookArea);
    b.Field("lockInput", &T::lockInput);
    b.Field("avoidClipping", &T::avoidClipping);
    b.Field("collisionLayers", &T::collisionLayers);
    b.Field("clipMargin", &T::clipMargin);
    b.Field("followSharpness", &T::followSharpness);
    b.Op("Snap", &T::Snap);
    b.Op("SetTarget", &T::SetTarget);
    b.Op("SetLockInput", &T::SetLockInput);
}

}  // namespace kit
