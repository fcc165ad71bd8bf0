#pragma once
// Getting the player into and out of this vehicle. On the vehicle root, beside its VehicleSeat
// and TrafficDriver.
//
// The entry point is the seat's `handleTrigger` (else the vehicle's origin); the player (the
// object tagged `playerTag`) counts as near within `entryDistance` of it, and the input
// manager's get-in control is shown while it is. A request that begins while the player is near
// takes the seat: the player's own controls (`riderControls`, registered type names) and
// colliders are switched off, its body turns kinematic, its renderers hide (`hideRider`), and it
// rides at the seat's `sitPoint`; the vehicle is driven by the player and seen through the
// vehicle camera. A request to get out reverses all of it and stands the player at the entry
// point, facing the way the vehicle faces.
//
// Requests come from the VehicleInputManager (the get-in key, or the touch controls' flag) or
// from GetIn / GetOut / Toggle. Only the start of a request counts: holding the key does not
// get in and out again, and a request raised far away does not fire when the player comes near.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "kit/vehicle/traffic_driver.h"

namespace engine {
class Rigidbody;
}

namespace kit {

class VehicleCameraManager;
class VehicleInputManager;

class SimpleVehicleEntry : public engine::Component {
public:
    std::string playerTag = "Player";
    float entryDistance = 2.5f;
    std::vector<std::string> riderControls{"ThirdPersonController"};
    bool hideRider = true;
    engine::Handle<VehicleInputManager> inputManager;    // empty: the scene's
    engine::Handle<VehicleCameraManager> cameraManager;  // empty: the scene's
    std::vector<engine::Binding> onEnter;
    std::vector<engine::Binding> onExit;

    bool seated = false;  // state: the player is in the vehicle

    // Takes the seat if the player is near; false when refused.
    bool TryGetIn();
    void GetIn() { TryGetIn(); }
    void GetOut();
    void Toggle();  // for a single on-screen button
    bool PlayerNear() const;
    engine::GameObject* Rider() const { return rider_.Get(); }
    engine::Vec3 EntryPoint() const;

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    engine::GameObject* FindPlayer() const;
    VehicleInputManager* Input() const;
    VehicleCameraManager* Cameras() const;
    void Seat(engine::GameObject& rider);
    void Unseat();
    void ShowControl(bool show);
    bool ChangedThisFrame() const;

    mutable engine::Handle<engine::GameObject> player_;  // found by tag when needed
    engine::Handle<engine::GameObject> rider_;
    engine::Handle<engine::GameObject> riderHome_;  // the rider's parent before it got in
    std::vector<engine::Handle<engine::Component>> switchedOff_;  // to switch on again
    engine::Handle<engine::Rigidbody> riderBody_;
    bool riderWasKinematic_ = false;
    TrafficDriver::Status statusBefore_ = TrafficDriver::Status::EmptyOff;
    bool seatWasDriving_ = false;
    bool entryHeld_ = false, exitHeld_ = false;  // the requests as seen last frame
    bool controlShown_ = false;
    bool refused_ = false;  // a touch request was turned down this frame
    long long changedFrame_ = -1;
};

}  // namespace kit
