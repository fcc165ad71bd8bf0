#pragma once
// Hands the view between the player's own camera and the vehicle camera. One per scene.
// The player camera is a whole object (its camera, listener and controller switch with it);
// the vehicle camera stays active and has its VehicleCamera, Camera and AudioListener
// components turned on and off. The scene starts on the player camera.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kit {

class VehicleCamera;

class VehicleCameraManager : public engine::Component {
public:
    engine::Handle<engine::GameObject> playerCamera;
    engine::Handle<VehicleCamera> vehicleCamera;

    // Views the target (a vehicle root) through the vehicle camera; a VehicleSeat at or above
    // the target lends its camera settings. The camera is placed at once when the view changes
    // over; calling it again every frame while driving is harmless.
    void SetVehicleCamera(engine::GameObject* target);
    void SetPlayerCamera();
    bool IsVehicleView() const { return vehicleView_; }

    // The one in the running scene, or nullptr.
    static VehicleCameraManager* Current();

    void Start() override { SetPlayerCamera(); }

private:
    void EnableVehicleCamera(bool on);
    bool vehicleView_ = false;
};

}  // namespace kit
