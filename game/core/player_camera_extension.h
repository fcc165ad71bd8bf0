#pragma once
// The game's turn on the third-person camera: a character standing on foot keeps turning to
// face the way the camera looks. Put it on the camera object (or point `cameraRig` at it).
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kit {
class ThirdPersonCamera;
}

namespace game {

class PlayerCameraExtension : public engine::Component {
public:
    engine::Handle<kit::ThirdPersonCamera> cameraRig;  // empty: the camera on this object

    void Start() override;

    // The free-view step: the camera's working yaw, before it is stored.
    void TurnTarget(kit::ThirdPersonCamera& camera, float yaw) const;

private:
    bool hooked_ = false;
};

}  // namespace game
