#pragma once
// Gets the player into a car or onto a motorbike and out again, on the player's object.
//
// Standing in a vehicle's "HandleTrigger" shows the get-in control; a request (the get-in key
// held in simple mode, the touch request raised in touch mode) starts the vehicle's sequence.
// From then on one step runs per frame, each state waiting for the player's animation
// (normalized time of the animator's current state, layer 0) before it moves on; every move
// sets the animator's "CarStatus" / "BikeStatus" and restarts the state's clock. While seated
// the vehicle camera shows the vehicle and the traffic driver reports the player; the exit
// request (key held, or the touch request lowered) plays the way out.
//
// A passenger has no physics, no trigger contacts and no pick-ups (ComponentsStatus(false)).
#include <set>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/vehicles/character_components.h"

namespace engine {
class Animator;
}
namespace kit {
class BikeController;
class BikeSeat;
class CarController;
class CarSeat;
class TrafficDriver;
class VehicleCameraManager;
class VehicleInputManager;
class VehicleSeat;
}  // namespace kit

namespace game {

enum class PlayerCarStatus : int { Idle = 0, OpenDoor = 1, inCar = 2, RollDoor = 3, Sit = 4, OutCar = 5, CloseDoor = 6 };
enum class PlayerBikeStatus : int { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };

// The record's fields live in this component (scene fields are flat): a scene sets them as
// "characterComponents.myRigidbody" and so on.
class DriveVehicleTPS : public engine::Component, public CharacterComponents {
public:
    CharacterComponents& characterComponents = *this;
    PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
    PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
    bool gettingOnCar = false;   // from an accepted car entry until out of the car again
    bool gettingOnBike = false;  // the same for a motorbike; never both
    engine::Handle<engine::Animator> m_Animator;
    engine::Handle<kit::CarSeat> carComponents;
    engine::Handle<kit::BikeSeat> bikeComponents;
    engine::Handle<kit::TrafficDriver> m_AIVehicle;
    engine::Handle<kit::CarController> m_VehicleControl;  // its door sounds
    engine::Handle<kit::BikeController> m_BikeControl;
    engine::Handle<engine::GameObject> handleTrigger;  // where the player stands to get in and out
    engine::Handle<engine::GameObject> door;           // cars only
    engine::Handle<engine::GameObject> sitPoint;

    // Passenger (false) or on foot (true): the trigger component, the navigation obstacle,
    // the body's physics and the collider; the controller's own movement is held meanwhile.
    void ComponentsStatus(bool active);
    // One step of each sequence.
    void GetinCar();
    void GetinBike();

    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void RequestEntry(engine::GameObject& trigger);
    bool TakeSeat(const kit::VehicleSeat& seat, engine::GameObject& root);
    // The part of the sequence that sits: the vehicle camera and the player at the wheel.
    void SitStep(const kit::VehicleSeat& seat);
    void StandUp();  // back to the player's own camera
    // Drops a sequence whose vehicle parts have gone, putting the player back on foot.
    void Abandon(const std::string& what);

    float Nt() const;
    void ForceNtZero();
    void SetSit(bool on);
    bool ExitRequested();
    void MoveTowards(engine::Transform& target, float speed, float degreesPerSecond);
    void Report(const std::string& problem);

    GamePlayScript* Play();
    kit::VehicleInputManager* Input();
    kit::VehicleCameraManager* Cameras();

    engine::Handle<kit::VehicleInputManager> input_;
    engine::Handle<kit::VehicleCameraManager> cameras_;
    bool movementLocked_ = false;  // we set the controller's lockMovement
    std::set<std::string> reported_;
};

}  // namespace game
