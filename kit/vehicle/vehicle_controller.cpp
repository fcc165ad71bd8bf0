#include "kit/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace kit {

using engine::Vec3;

namespace {

// The change that takes v towards 0 by at most step, never past it.
float Toward0(float v, float step) { return v > 0 ? -std::min(v, step) : std::min(-v, step); }

constexpr float kMaxRighting = 4;  // rad/s: rights a flipped body in about a second

}  // namespace

void VehicleController::Awake() { Resolve(); }

void VehicleController::Resolve() {
    if (!body_) {
        body_.Reset(GetComponent<engine::Rigidbody>());
        if (engine::Rigidbody* rb = body_.Get()) sceneKinematic_ = rb->isKinematic;
    }
    if (!box_) box_.Reset(GetComponent<engine::BoxCollider>());
    if (!driver_) driver_.Reset(GetComponent<TrafficDriver>());
}

void VehicleController::Start() {
    Resolve();
    // Without a body nothing moves; without a driver the vehicle stays parked.
    if (!body_) engine::Log::Error("vehicle '" + gameObject().Path() + "' has no Rigidbody");
    if (!driver_) engine::Log::Error("vehicle '" + gameObject().Path() + "' has no TrafficDriver");
}

TrafficDriver::Status VehicleController::DriverStatus() const {
    const TrafficDriver* d = driver_.Get();
    return d ? d->status : TrafficDriver::Status::EmptyOff;
}

bool VehicleController::Probe(float& gap, Vec3& normal) const {
    normal = Vec3::Up();
    gap = rideHeight;
    const engine::BoxCollider* box = box_.Get();
    if (!box || !box->IsActiveAndEnabled()) return false;
    const engine::Transform& t = transform();
    float half = box->size().y * 0.5f * std::abs(t.lossyScale().y);
    engine::RaycastHit hit;
    // From the centre, so the box's own collider is never hit.
    if (!engine::Physics::Raycast(t.TransformPoint(box->center()), -t.up(), hit, half + rideHeight + suspensionTravel,
                                  groundLayers))
        return false;
    gap = hit.distance - half;
    normal = hit.normal;
    return true;
}

void VehicleController::FixedUpdate() {
    if (!body_ || !driver_) Resolve();
    if (driver_) driver_->Watch();
    engine::Rigidbody* rb = body_.Get();
    TrafficDriver::Status status = DriverStatus();
    throttle_ = steer_ = 0;
    if (!rb) return;
    if (status == TrafficDriver::Status::AI) {
        rb->isKinematic = true;
        grounded_ = false;
        return;  // Update measures the speed from how the transform moved
    }
    if (rb->isKinematic != sceneKinematic_) {
        // Handed back from AI: start from rest rather than from whatever the follower did.
        rb->isKinematic = sceneKinematic_;
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    if (rb->isKinematic) return;
    Drive(*rb, status);
}

void VehicleController::Drive(engine::Rigidbody& rb, TrafficDriver::Status status) {
    using S = TrafficDriver::Status;
    const float dt = engine::Time::deltaTime;
    bool handbrake = status == S::EmptyOff;
    if (status == S::Player) {
        throttle_ = std::clamp(engine::Input::GetAxis(throttleAxis), -1.f, 1.f);
        steer_ = std::clamp(engine::Input::GetAxis(steerAxis), -1.f, 1.f);
        handbrake = !handbrakeKey.empty() && engine::Input::GetKey(handbrakeKey);
    }

    const engine::Transform& t = transform();
    Vec3 up = t.up(), fwd = t.forward(), right = t.right();
    Vec3 v = rb.velocity();
    float vf = Dot(v, fwd), vr = Dot(v, right), vu = Dot(v, up);
    speed_ = vf;

    float gap;
    Vec3 groundNormal;
    grounded_ = Probe(gap, groundNormal);
    Vec3 w = rb.angularVelocity();
    float yaw = Dot(w, up);
    Vec3 tilt = w - up * yaw;
    Vec3 dv;

    if (grounded_) {
        if (rideHeight > 0) {
            // The spring carries the weight at ride height; it can only push.
            float omega = 2 * engine::kPi * suspensionFrequency;
            float weight = 0;
            if (rb.useGravity)
                if (auto* physics = world().GetSystem<engine::PhysicsWorld>()) weight = -Dot(physics->gravity(), up);
            float lift = weight + omega * omega * (rideHeight - gap) - 2 * suspensionDamping * omega * vu;
            dv += up * (std::max(lift, 0.f) * dt);
        }  // else the box's contact with the road carries it

        float dvf = 0;
        const float brake = brakeDeceleration * dt;
        if (handbrake) {
            dvf = Toward0(vf, brake);
        } else if (throttle_ > 0) {
            if (vf < -0.5f) dvf = Toward0(vf, brake * throttle_);  // rolling back: forward brakes first
            else if (vf < topSpeed) dvf = std::min(acceleration * throttle_ * dt, topSpeed - vf);
        } else if (throttle_ < 0) {
            if (vf > 0.5f) dvf = Toward0(vf, brake * -throttle_);
            else if (vf > -reverseSpeed) dvf = -std::min(acceleration * -throttle_ * dt, reverseSpeed + vf);
        } else {
            dvf = Toward0(vf, coastDeceleration * dt);
        }
        if (vf + dvf > topSpeed) dvf = topSpeed - vf;  // downhill it may not run away either
        dv += fwd * dvf + right * (-vr * std::min(1.f, grip * dt));

        // Turning: none at a standstill, full from fullSteerSpeed, easing off towards top speed;
        // reversing turns the other way, as a real car does.
        float a = std::abs(vf);
        float rate = steerRate * std::min(1.f, a / std::max(fullSteerSpeed, 0.01f)) *
                     engine::Lerp(1.f, highSpeedSteer, std::min(1.f, a / std::max(topSpeed, 0.01f)));
        yaw = steer_ * rate * engine::kDeg2Rad * (vf < 0 ? -1.f : 1.f);
    }
    if (dv.SqrLength() > 0) rb.AddForce(dv, engine::ForceMode::VelocityChange);

    // Righting: turn the body's up towards the ground's (the world's in the air), also from
    // upside down, where the cross product alone would vanish.
    float angle = std::acos(std::clamp(Dot(up, groundNormal), -1.f, 1.f));
    Vec3 axis = Cross(up, groundNormal).Normalized();
    if (axis.SqrLength() == 0) axis = fwd;
    Vec3 wantTilt = axis * std::min(angle * uprightStrength, kMaxRighting);
    tilt = engine::Lerp(tilt, wantTilt, std::min(1.f, uprightStrength * dt));
    rb.SetAngularVelocity(tilt + up * yaw);
}

void VehicleController::Update() {
    Vec3 at = transform().position();
    if (DriverStatus() == TrafficDriver::Status::AI && tracked_ && engine::Time::deltaTime > 0)
        speed_ = Dot(at - lastPosition_, transform().forward()) / engine::Time::deltaTime;
    lastPosition_ = at;
    tracked_ = true;
    float spin = speed_ / std::max(wheelRadius, 0.01f) * engine::kRad2Deg * engine::Time::deltaTime;
    if (spin != 0)
        for (auto& h : wheels)
            if (engine::GameObject* wheel = h.Get())
                wheel->transform().SetLocalRotation(wheel->transform().localRotation() *
                                                    engine::Quat::AngleAxis(spin, Vec3::Right()));
    AfterUpdate();
}

SKY_COMPONENT(VehicleController) {
    b.Field("topSpeed", &VehicleController::topSpeed);
    b.Field("reverseSpeed", &VehicleController::reverseSpeed);
    b.Field("acceleration", &VehicleController::acceleration);
    b.Field("brakeDeceleration", &VehicleController::brakeDeceleration);
    b.Field("coastDeceleration", &VehicleController::coastDeceleration);
    b.Field("grip", &VehicleController::grip);
    b.Field("steerRate", &VehicleController::steerRate);
    b.Field("fullSteerSpeed", &VehicleController::fullSteerSpeed);
    b.Field("highSpeedSteer", &VehicleController::highSpeedSteer);
    b.Field("uprightStrength", &VehicleController::uprightStrength);
    b.Field("rideHeight", &VehicleController::rideHeight);
    b.Field("suspensionTravel", &VehicleController::suspensionTravel);
    b.Field("suspensionFrequency", &VehicleController::suspensionFrequency);
    b.Field("suspensionDamping", &VehicleController::suspensionDamping);
    b.Field("groundLayers", &VehicleController::groundLayers);
    b.Field("throttleAxis", &VehicleController::throttleAxis);
    b.Field("steerAxis", &VehicleController::steerAxis);
    b.Field("handbrakeKey", &VehicleController::handbrakeKey);
    b.Field("wheels", &VehicleController::wheels);
    b.Field("wheelRadius", &VehicleController::wheelRadius);
}

}  // namespace kit
