#pragma once
// Follows a character from behind and above: yaw and pitch from the look input (a mouse or
// finger drag, or any feed of the look axes), a distance zoomed by the scroll wheel, and a pull-in
// when a wall stands between the character and the camera. It moves the camera object in
// LateUpdate, after the character and its animation have moved.
//
// The free-view rotation step: the look input updates a working yaw and pitch, then every
// `freeRotationSteps` entry may change them (or act on the target), then the camera clamps and
// stores them.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "kit/character/step_list.h"

namespace kit {

class ThirdPersonCamera : public engine::Component {
public:
    using RotationSteps = StepList<ThirdPersonCamera&, float& /*yaw*/, float& /*pitch*/>;

    engine::Handle<engine::GameObject> target;        // the character followed
    engine::Handle<engine::GameObject> cameraObject;  // the object moved; empty: this object
    engine::Vec3 pivotOffset{0, 1.5f, 0};             // the point looked at, above the target
    float distance = 4;
    float minDistance = 1.5f;
    float maxDistance = 8;
    float yaw = 0;    // degrees about the world up; 0 looks along +Z
    float pitch = 15; // degrees; positive looks down on the target
    float minPitch = -30;
    float maxPitch = 70;
    bool startBehindTarget = true;  // the first yaw is the target's facing
    std::string lookAxisX = "Mouse X";
    std::string lookAxisY = "Mouse Y";
    std::string zoomAxis = "Mouse ScrollWheel";
    float sensitivityX = 3;  // degrees per unit of the look axis
    float sensitivityY = 2;
    float zoomSpeed = 1;     // units of distance per unit of the zoom axis
    // Look only while the pointer is held after going down inside lookArea (viewport
    // fractions, origin bottom-left), so drags on joysticks and buttons elsewhere do not turn it.
    bool dragToLook = true;
    engine::Rect lookArea{0, 0, 1, 1};
    bool lockInput = false;
    bool avoidClipping = true;
    int collisionLayers = ~0;
    float clipMargin = 0.2f;   // kept between the camera and the wall in front of it
    float followSharpness = 0; // 0 snaps to the target; otherwise how fast it catches up (1/s)

    RotationSteps freeRotationSteps;  // the extension point of the free view

    // The transform the camera moves (cameraObject's, else its own).
    engine::Transform& CameraTransform() const;
    // The point the camera looks at.
    engine::Vec3 Pivot() const;
    // Puts the camera where it belongs now, without smoothing.
    void Snap();
    void SetTarget(engine::GameObject* t) { target.Reset(t); }
    void SetLockInput(bool locked) { lockInput = locked; }

    void Start() override;
    void LateUpdate() override;

private:
    bool LookHeld();
    void Place(float dt, bool snap);

    bool dragging_ = false;
    bool dragFresh_ = false;  // the drag started this frame: its pointer jump is not a look
    engine::Vec3 pivot_;
    bool hasPivot_ = false;
};

}  // namespace kit
