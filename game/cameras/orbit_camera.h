#pragma once
// A camera circling its target: turns by itself while auto-rotation is on ("r" toggles it,
// left Shift holds a fast turn), zooms with the scroll wheel, and moves in when something
// stands between the target and the camera.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class OrbitCamera : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;
    bool autoRotateOn = false;
    bool autoRotateReverse = false;
    float autoRotateSpeed = 1;
    float originalAutoRotateSpeed = 0;  // the speed to return to after the fast turn
    float autoRotateSpeedFast = 5;
    float autoRotateValue = 1;          // 1 or -1
    float distance = 1.5f;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 1;
    float distanceMax = 3;
    float smoothTime = 2;               // how fast the turning speeds die away
    float rotationYAxis = 0;            // yaw, degrees
    float rotationXAxis = 0;            // pitch, degrees
    float velocityX = 0;                // yaw change per frame, degrees
    float velocityY = 0;                // pitch change per frame; nothing feeds it
    bool faster = false;
    bool rkeyActive = false;            // on by "r" or the scene, so it outlives the fast turn

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Pitch folded into one turn either way, then held within the limits.
    static float ClampAngle(float angle, float min, float max);
};

}  // namespace game
