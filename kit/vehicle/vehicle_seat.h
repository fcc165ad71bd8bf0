#pragma once
// Where a rider gets on and sits, and how the vehicle camera frames this vehicle.
// A CarSeat adds the door; a BikeSeat is the motorbike's. Both sit on the vehicle's root.
//
// `driving` says the vehicle's own driver figure sits at the wheel. Clearing it (a rider taking
// the seat) takes that figure out: it is unparented and hidden. Setting it again puts the figure
// back where the scene had it and shows it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace kit {

class VehicleSeat : public engine::Component {
public:
    engine::Handle<engine::GameObject> handleTrigger;  // where a rider stands to get on and off
    engine::Handle<engine::GameObject> sitPoint;       // where the rider sits
    bool driving = false;
    engine::Handle<engine::GameObject> driver;         // the vehicle's own driver figure
    // What the vehicle camera uses while this vehicle is driven (see VehicleCamera).
    std::vector<engine::Handle<engine::GameObject>> cameraViews;
    float cameraDistance = 6;
    float cameraHeight = 2;
    float cameraAngle = 10;

    // True while the driver figure is in its seat.
    bool DriverSeated() const { return seated_; }

    void Awake() override;
    void Update() override { Apply(); }

    // Brings the driver figure in line with `driving` now (Update does it every frame).
    void Apply();

private:
    void Release(engine::GameObject& figure);
    void Seat(engine::GameObject& figure);

    engine::Handle<engine::GameObject> known_;  // the figure whose home is below
    engine::Handle<engine::GameObject> home_;     // its parent in the scene
    engine::Vec3 homePosition_;
    engine::Quat homeRotation_;
    bool seated_ = false;
};

class CarSeat : public VehicleSeat {
public:
    engine::Handle<engine::GameObject> door;  // turns about its local y to open
};

class BikeSeat : public VehicleSeat {};

}  // namespace kit
