#pragma once
// Arcade driving on a Rigidbody with a BoxCollider: solid and forgiving rather than a simulator.
// With `rideHeight` 0 the box rests on the road (wheels on the ground); give its Rigidbody a
// friction of 0 then, so that the road never fights the model's own grip. With a rideHeight
// above 0 the box rides on a spring that far above the ground instead (one ray down from its
// centre), and kerbs lower than that roll under it.
// Each physics step, according to the TrafficDriver on the same object:
//   Player   — throttle and brake from `throttleAxis` (w/s, arrows, on-screen pedals), steering
//              from `steerAxis`; `handbrakeKey` holds it.
//   EmptyOn  — nobody drives: it rolls to a stop.
//   EmptyOff — parked: brakes on.
//   AI       — the body is kinematic and follows its transform (a path follower moves it).
// On the ground the model pushes along the body's forward up to `topSpeed`, bleeds off sideways
// sliding (`grip`), turns at a rate that grows with speed, and keeps the body upright. In the air
// only the righting acts. Wheels listed in `wheels` spin with the speed.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "kit/vehicle/traffic_driver.h"

namespace engine {
class Rigidbody;
class BoxCollider;
}

namespace kit {

class VehicleController : public engine::Component {
public:
    float topSpeed = 28;             // m/s forward
    float reverseSpeed = 7;          // m/s backward
    float acceleration = 9;          // m/s^2 at full throttle
    float brakeDeceleration = 18;    // m/s^2 at full brake (and the handbrake, and parked)
    float coastDeceleration = 1.5f;  // m/s^2 with no pedal pressed
    float grip = 8;                  // 1/s: how fast sideways sliding dies away
    float steerRate = 80;            // deg/s at full lock once rolling
    float fullSteerSpeed = 6;        // m/s from which the full turn rate applies
    float highSpeedSteer = 0.5f;     // share of the turn rate left at top speed
    float uprightStrength = 6;       // 1/s: how firmly it rights itself
    float rideHeight = 0.3f;         // gap between the box's bottom and the ground at rest; 0: on it
    float suspensionTravel = 0.3f;   // further drop that still counts as grounded (then: airborne)
    float suspensionFrequency = 2.5f;  // Hz of the ride
    float suspensionDamping = 0.8f;    // share of critical damping
    int groundLayers = ~0;
    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";
    std::string handbrakeKey = "space";  // empty: none
    std::vector<engine::Handle<engine::GameObject>> wheels;  // spun about their local x
    float wheelRadius = 0.35f;

    // Signed speed along the body's forward, m/s (negative when reversing); under AI, measured
    // from how far the transform moved this frame.
    float Speed() const { return speed_; }
    float SpeedKmh() const { return speed_ * 3.6f; }
    // The pedal and steering input of the last step, -1..1 (0 unless the player drives).
    float Throttle() const { return throttle_; }
    float Steer() const { return steer_; }
    bool IsGrounded() const { return grounded_; }
    // EmptyOff when the vehicle has no TrafficDriver.
    TrafficDriver::Status DriverStatus() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

protected:
    // Called every frame after the wheels turned; the motorbike leans here.
    virtual void AfterUpdate() {}

private:
    void Resolve();  // finds the parts on this object that are not known yet
    // The ground under the box: false when out of reach. Distance from the box's bottom.
    bool Probe(float& gap, engine::Vec3& groundNormal) const;
    void Drive(engine::Rigidbody& rb, TrafficDriver::Status status);

    engine::Handle<engine::Rigidbody> body_;
    engine::Handle<engine::BoxCollider> box_;
    engine::Handle<TrafficDriver> driver_;
    float speed_ = 0, throttle_ = 0, steer_ = 0;
    engine::Vec3 lastPosition_;
    bool tracked_ = false;
    bool grounded_ = false;
    bool sceneKinematic_ = false;  // what the scene asked for when nobody drives it as AI
};

}  // namespace kit
