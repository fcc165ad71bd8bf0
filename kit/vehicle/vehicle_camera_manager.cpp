/*
 * Switches the scene between the player's camera object and the vehicle camera. Both directions
 * use one helper for the vehicle side, and a flag remembers the current view, so that only a
 * changeover or a new target makes the manager place the camera at once.
 */
#include "kit/vehicle/vehicle_camera_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "kit/vehicle/vehicle_camera.h"
#include "kit/vehicle/vehicle_seat.h"

namespace kit {

VehicleCameraManager* VehicleCameraManager::Current() { return engine::FindObjectOfType<VehicleCameraManager>(); }

void VehicleCameraManager::SetVehicleCamera(engine::GameObject* target) {
    VehicleCamera* cam = vehicleCamera.Get();
    // Called again every frame of a drive, it keeps the chase view's swing going.
    bool fresh = !vehicleView_ || !cam || cam->target.Get() != target;
    if (cam) {
        if (target)
            if (const VehicleSeat* seat = target->GetComponentInParent<VehicleSeat>()) cam->UseSeat(*seat);
        cam->SetTarget(target);
    }
    // Here and in SetPlayerCamera the old side goes off before the new one comes on, so their
    // cameras and listeners do not overlap.
    if (engine::GameObject* p = playerCamera.Get()) p->SetActive(false);
    EnableVehicleCamera(true);
    // Comes last because the placement uses the seat settings and target passed on above.
    if (cam && fresh) cam->Snap();
    vehicleView_ = true;
}

void VehicleCameraManager::SetPlayerCamera() {
    EnableVehicleCamera(false);
    if (engine::GameObject* p = playerCamera.Get()) p->SetActive(true);
    vehicleView_ = false;
}

void VehicleCameraManager::EnableVehicleCamera(bool on) {
    VehicleCamera* cam = vehicleCamera.Get();
    if (!cam) return;
    engine::GameObject& o = cam->gameObject();
    // Wakes an object the scene left inactive, whose components would not run otherwise. Turning
    // the view off leaves the object active.
    if (on) o.SetActive(true);
    cam->SetEnabled(on);
    if (auto* c = o.GetComponent<engine::Camera>()) c->SetEnabled(on);
    if (auto* l = o.GetComponent<engine::AudioListener>()) l->SetEnabled(on);
}

SKY_COMPONENT(VehicleCameraManager) {
    b.Field("playerCamera", &VehicleCameraManager::playerCamera);
    b.Field("vehicleCamera", &VehicleCameraManager::vehicleCamera);
    b.Op("SetVehicleCamera", &VehicleCameraManager::SetVehicleCamera);
    b.Op("SetPlayerCamera", &VehicleCameraManager::SetPlayerCamera);
}

}  // namespace kit
