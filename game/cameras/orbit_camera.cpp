/*
 * Orbits a camera round a target, with optional automatic spin. Update reads the keys and adds the
 * spin to velocityX; LateUpdate turns the velocities into angles, places the camera at the current
 * distance behind its own view direction, then fades the velocities. The angles are kept in fields
 * rather than read back from the transform, so a rotation set on the transform from outside is
 * overwritten while a target is set.
 */
#include "game/cameras/orbit_camera.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace game {

using engine::Input;
using engine::Vec3;

// Folds back one turn at most before clamping: with limits -20 and 80, -370 becomes -10 and is
// kept.
float OrbitCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void OrbitCamera::Start() {
    // rkeyActive remembers the state chosen with R, so that releasing shift can return to it.
    rkeyActive = autoRotateOn;
    autoRotateValue = 1;
    Vec3 angles = transform().eulerAngles();
    rotationYAxis = angles.y;
    rotationXAxis = angles.x;
    // Saved because holding shift overwrites autoRotateSpeed; a later change to that field is lost
    // when shift is released.
    originalAutoRotateSpeed = autoRotateSpeed;
    // Keeps physics from turning the camera against the rotation set in LateUpdate.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->freezeRotation = true;
}

void OrbitCamera::Update() {
    if (autoRotateOn) velocityX += autoRotateSpeed * autoRotateValue * engine::Time::deltaTime;
    if (Input::GetKeyUp("r")) {
        autoRotateOn = !autoRotateOn;
        rkeyActive = autoRotateOn;
    }
    // Shift forces the spin on without touching rkeyActive. If R had left it off, release stops it
    // again; if R had left it on, it goes on at the original speed.
    if (Input::GetKeyDown("left shift") && !faster) {
        faster = true;
        autoRotateOn = true;
        autoRotateSpeed = autoRotateSpeedFast;
    }
    if (Input::GetKeyUp("left shift") && faster) {
        autoRotateSpeed = originalAutoRotateSpeed;
        faster = false;
        if (!rkeyActive) autoRotateOn = false;
    }
    // Set after the spin was added, so a change of autoRotateReverse takes effect in the next
    // frame.
    autoRotateValue = autoRotateReverse ? -1 : 1;
}

void OrbitCamera::LateUpdate() {
    engine::GameObject* t = target.Get();
    // Without a target the pose stays put and the velocities are not faded.
    if (!t) {
        engine::Log::Warning("Orbit Camera - No Target Set");
        return;
    }
    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
    // Only the pitch is limited; the yaw may grow past 360.
    rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
    engine::Quat rotation = engine::Quat::Euler(rotationXAxis, rotationYAxis, 0);

    // Scrolling forward brings the camera nearer: an axis reading of 0.1 takes 0.5 off the
    // distance.
    distance = std::clamp(distance - Input::GetAxis("Mouse ScrollWheel") * 5, distanceMin, distanceMax);
    Vec3 from = t->transform().position();
    engine::RaycastHit hit;
    // The shortened distance is kept: only the next frame's clamp brings it back into range.
    if (engine::Physics::Linecast(from, transform().position(), hit)) distance -= engine::Distance(from, hit.point);

    engine::Transform& me = transform();
    me.SetRotation(rotation);
    // Stepping back along the rotated z axis keeps the target in the centre of the view.
    me.SetPosition(from + rotation * Vec3{0, 0, -distance});

    // The velocities are degrees per frame. The fade balances the spin added in Update:
    // autoRotateSpeed 10 with smoothTime 5 settles at 2 degrees a frame. At a fade of 1 the motion
    // stops at once.
    float fade = engine::Clamp01(engine::Time::deltaTime * smoothTime);
    velocityX = engine::Lerp(velocityX, 0.f, fade);
    velocityY = engine::Lerp(velocityY, 0.f, fade);
}

using engine::TypeBuilder;
// Start overwrites the rotation angles, originalAutoRotateSpeed, autoRotateValue and rkeyActive,
// so values given for those fields do not last.
SKY_COMPONENT(OrbitCamera) {
    b.Field("target", &OrbitCamera::target);
    b.Field("autoRotateOn", &OrbitCamera::autoRotateOn);
    b.Field("autoRotateReverse", &OrbitCamera::autoRotateReverse);
    b.Field("autoRotateSpeed", &OrbitCamera::autoRotateSpeed);
    b.Field("originalAutoRotateSpeed", &OrbitCamera::originalAutoRotateSpeed);
    b.Field("autoRotateSpeedFast", &OrbitCamera::autoRotateSpeedFast);
    b.Field("autoRotateValue", &OrbitCamera::autoRotateValue);
    b.Field("distance", &OrbitCamera::distance);
    b.Field("yMinLimit", &OrbitCamera::yMinLimit);
    b.Field("yMaxLimit", &OrbitCamera::yMaxLimit);
    b.Field("distanceMin", &OrbitCamera::distanceMin);
    b.Field("distanceMax", &OrbitCamera::distanceMax);
    b.Field("smoothTime", &OrbitCamera::smoothTime);
    b.Field("rotationYAxis", &OrbitCamera::rotationYAxis);
    b.Field("rotationXAxis", &OrbitCamera::rotationXAxis);
    b.Field("velocityX", &OrbitCamera::velocityX);
    b.Field("velocityY", &OrbitCamera::velocityY);
    b.Field("faster", &OrbitCamera::faster);
    b.Field("rkeyActive", &OrbitCamera::rkeyActive);
}

}  // namespace game
