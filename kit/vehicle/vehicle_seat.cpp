/*
 * Moves the vehicle's driver figure between its seat and a hidden, parentless state to match
 * `driving`. Apply first records a new figure's parent and local pose, then calls Seat or Release
 * only when seated_ disagrees with `driving`, so repeated calls change nothing.
 */
#include "kit/vehicle/vehicle_seat.h"

#include "engine/core/reflection.h"

namespace kit {

void VehicleSeat::Awake() { Apply(); }

void VehicleSeat::Apply() {
    engine::GameObject* d = driver.Get();
    if (!d) {
        seated_ = false;
        return;
    }
    if (known_.Get() != d) {
        // A figure first seen here sits where the scene put it, as long as it is shown there.
        known_.Reset(d);
        // Taken once per figure, before Release can unparent it; read later, the parent would be
        // null and Seat would fall back to sitPoint.
        home_.Reset(d->Parent());
        homePosition_ = d->transform().localPosition();
        homeRotation_ = d->transform().localRotation();
        // A figure that starts hidden while `driving` is true counts as unseated, so this same
        // call seats and shows it.
        seated_ = d->ActiveSelf();
    }
    if (driving && !seated_) Seat(*d);
    else if (!driving && seated_) Release(*d);
}

void VehicleSeat::Release(engine::GameObject& d) {
    d.SetParent(nullptr, true);
    d.SetActive(false);
    seated_ = false;
}

void VehicleSeat::Seat(engine::GameObject& d) {
    engine::GameObject* parent = home_.Get();
    engine::Vec3 pos = homePosition_;
    engine::Quat rot = homeRotation_;
    if (!parent) {  // no place of its own in the vehicle: the seat point
        parent = sitPoint.Get();
        // The recorded pose was relative to the parent that is missing, so it would misplace the
        // figure under sitPoint.
        pos = {};
        rot = {};
    }
    d.SetParent(parent, false);
    d.transform().SetLocalPosition(pos);
    d.transform().SetLocalRotation(rot);
    d.SetActive(true);
    seated_ = true;
}

SKY_COMPONENT(VehicleSeat) {
    b.Field("handleTrigger", &VehicleSeat::handleTrigger);
    b.Field("sitPoint", &VehicleSeat::sitPoint);
    b.Field("driving", &VehicleSeat::driving);
    b.Field("driver", &VehicleSeat::driver);
    b.Field("cameraViews", &VehicleSeat::cameraViews);
    b.Field("cameraDistance", &VehicleSeat::cameraDistance);
    b.Field("cameraHeight", &VehicleSeat::cameraHeight);
    b.Field("cameraAngle", &VehicleSeat::cameraAngle);
    b.Op("Apply", &VehicleSeat::Apply);
}

SKY_COMPONENT(CarSeat) {
    b.Base<VehicleSeat>();
    b.Field("door", &CarSeat::door);
}

SKY_COMPONENT(BikeSeat) { b.Base<VehicleSeat>(); }

}  // namespace kit
