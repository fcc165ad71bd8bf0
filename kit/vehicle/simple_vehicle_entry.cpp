/*
 * Seats the player in a vehicle and later puts it back outside. Update turns the input manager's
 * requests into single starts and calls TryGetIn or GetOut; these lead to Seat, which saves what
 * it changes, and Unseat, which restores it. Entries look at one another through the world, so
 * that a player holds one seat and one key press makes one change. A refused touch request waits
 * for LateUpdate, when the other vehicles have had their chance to take it.
 */
#include "kit/vehicle/simple_vehicle_entry.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicle/vehicle_camera_manager.h"
#include "kit/vehicle/vehicle_input_manager.h"
#include "kit/vehicle/vehicle_seat.h"

namespace kit {

using engine::GameObject;
using engine::Vec3;

namespace {

// Visits every live entry in the world, the caller's own included. The loop cannot be stopped
// early, so callers gather their answer with "or".
template <class F>
void ForEachEntry(engine::World& world, F f) {
    for (engine::Component* c : world.AllComponents())
        if (auto* e = dynamic_cast<SimpleVehicleEntry*>(c); e && !e->IsDestroyed()) f(*e);
}

}  // namespace

VehicleInputManager* SimpleVehicleEntry::Input() const {
    return inputManager ? inputManager.Get() : VehicleInputManager::Current();
}

VehicleCameraManager* SimpleVehicleEntry::Cameras() const {
    return cameraManager ? cameraManager.Get() : VehicleCameraManager::Current();
}

GameObject* SimpleVehicleEntry::FindPlayer() const {
    // The handle is mutable so that this const lookup can keep its result; the tag search runs
    // again only while the handle is empty.
    if (!player_) player_.Reset(world().FindWithTag(playerTag));
    return player_.Get();
}

Vec3 SimpleVehicleEntry::EntryPoint() const {
    if (const VehicleSeat* seat = GetComponent<VehicleSeat>(); seat && seat->handleTrigger)
        return seat->handleTrigger->transform().position();
    return transform().position();
}

bool SimpleVehicleEntry::PlayerNear() const {
    GameObject* p = FindPlayer();
    // Height counts in this distance too, and the limit is inclusive: with the default, a player
    // exactly 2.5 away is near.
    return p && p->ActiveInHierarchy() && engine::Distance(p->transform().position(), EntryPoint()) <= entryDistance;
}

void SimpleVehicleEntry::ShowControl(bool show) {
    // Several entries share one manager. Reporting only changes keeps a distant vehicle from
    // hiding, frame after frame, the control that a nearby one shows.
    if (show == controlShown_) return;
    controlShown_ = show;
    if (VehicleInputManager* in = Input()) in->ShowGetInControl(show);
}

bool SimpleVehicleEntry::TryGetIn() {
    if (seated || !IsActiveAndEnabled() || !PlayerNear()) return false;
    // PlayerNear has just filled player_ through FindPlayer, so it is not null here.
    GameObject* p = player_.Get();
    bool riding = false;
    // GetIn can be called on this vehicle while the player rides in another; a second seat would
    // overwrite the rider's state with its seated one.
    ForEachEntry(world(), [&](SimpleVehicleEntry& e) { riding = riding || (e.seated && e.Rider() == p); });
    if (riding) return false;
    Seat(*p);
    return true;
}

bool SimpleVehicleEntry::ChangedThisFrame() const {
    // The key that got the player out of one car must not put it straight into the car beside it.
    bool changed = false;
    ForEachEntry(world(), [&](SimpleVehicleEntry& e) { changed = changed || e.changedFrame_ == engine::Time::frameCount; });
    return changed;
}

void SimpleVehicleEntry::GetOut() {
    if (seated) Unseat();
}

void SimpleVehicleEntry::Toggle() {
    if (seated) GetOut();
    else GetIn();
}

void SimpleVehicleEntry::Seat(GameObject& rider) {
    rider_.Reset(&rider);
    riderHome_.Reset(rider.Parent());
    switchedOff_.clear();
    auto off = [this](engine::Component* c) {
        // Components that are already off are not recorded, so Unseat does not switch on something
        // that was off before the ride.
        if (!c->enabled()) return;
        c->SetEnabled(false);
        switchedOff_.emplace_back(c);
    };
    for (const std::string& name : riderControls) {
        const engine::TypeInfo* type = engine::Reflection::Find(name);
        // An unknown type name is reported and skipped; the player still gets in.
        if (!type || !type->isInstance) {
            engine::Log::Error("SimpleVehicleEntry on '" + gameObject().Path() + "': no component type " + name);
            continue;
        }
        for (auto& c : rider.Components())
            if (type->isInstance(c.get())) off(c.get());
    }
    // Done before the rider moves to the seat, where its colliders would overlap the vehicle's.
    for (engine::Collider* c : rider.GetComponentsInChildren<engine::Collider>(true)) off(c);
    if (hideRider)
        for (engine::MeshRenderer* r : rider.GetComponentsInChildren<engine::MeshRenderer>(true)) off(r);
    riderBody_.Reset(rider.GetComponent<engine::Rigidbody>());
    if (engine::Rigidbody* rb = riderBody_.Get()) {
        // The body may have been kinematic already, so Unseat puts back this value rather than
        // plain false.
        riderWasKinematic_ = rb->isKinematic;
        rb->SetVelocity({});
        rb->isKinematic = true;
    }

    VehicleSeat* seat = GetComponent<VehicleSeat>();
    GameObject* at = seat && seat->sitPoint ? seat->sitPoint.Get() : &gameObject();
    // Zeroing the local position and rotation after this puts the rider exactly on the sit point,
    // to move with it; without a seat or sit point it rides at the vehicle's origin.
    rider.SetParent(at, false);
    rider.transform().SetLocalPosition({});
    rider.transform().SetLocalRotation(engine::Quat::Identity());
    if (seat) {
        // The vehicle's own driver figure makes way.
        seatWasDriving_ = seat->driving;
        seat->driving = false;
        seat->Apply();
    }
    if (TrafficDriver* d = GetComponent<TrafficDriver>()) {
        // Lets Unseat hand the vehicle back to whoever had it: one taken from the AI returns to
        // the AI, and its AI bindings fire both times.
        statusBefore_ = d->status;
        d->SetStatus(int(TrafficDriver::Status::Player));
    }
    if (VehicleCameraManager* cams = Cameras()) cams->SetVehicleCamera(&gameObject());
    // Update may have shown the control earlier in this frame; hiding it here avoids waiting for
    // the next one.
    ShowControl(false);
    if (VehicleInputManager* in = Input(); in && in->IsTouch()) in->GetIn_OnTouch();
    // Set before the bindings run, so they see a finished change: a binding that calls GetIn is
    // refused, and one that calls Toggle gets out.
    seated = true;
    changedFrame_ = engine::Time::frameCount;
    for (const engine::Binding& b : onEnter) b.Invoke();
}

// Also runs when the rider no longer exists. The rider's part is then skipped, but the seat,
// driver status and camera still go back.
void SimpleVehicleEntry::Unseat() {
    if (GameObject* r = rider_.Get()) {
        r->SetParent(riderHome_.Get(), true);
        r->transform().SetPosition(EntryPoint());
        Vec3 facing = transform().forward();
        // Flattened so the rider stands upright on a slope: forward (0, 0.6, 0.8) becomes (0, 0,
        // 0.8), then (0, 0, 1). A vehicle pointing straight up leaves no heading, and the rider
        // keeps its rotation.
        facing.y = 0;
        if (facing.SqrLength() > 1e-6f) r->transform().SetRotation(engine::Quat::LookRotation(facing.Normalized()));
        if (engine::Rigidbody* rb = riderBody_.Get()) {
            rb->isKinematic = riderWasKinematic_;
            rb->SetVelocity({});
        }
    }
    // Colliders come back only once the rider stands outside.
    for (auto& h : switchedOff_)
        if (engine::Component* c = h.Get()) c->SetEnabled(true);
    switchedOff_.clear();
    rider_.Reset();
    riderBody_.Reset();

    if (VehicleSeat* seat = GetComponent<VehicleSeat>()) {
        seat->driving = seatWasDriving_;
        seat->Apply();
    }
    if (TrafficDriver* d = GetComponent<TrafficDriver>()) d->SetStatus(int(statusBefore_));
    if (VehicleCameraManager* cams = Cameras()) cams->SetPlayerCamera();
    if (VehicleInputManager* in = Input(); in && in->IsTouch()) in->GetOut_OnTouch();
    seated = false;
    changedFrame_ = engine::Time::frameCount;
    for (const engine::Binding& b : onExit) b.Invoke();
}

void SimpleVehicleEntry::Update() {
    if (seated && !rider_) Unseat();  // the rider was removed: give the vehicle back
    ShowControl(!seated && PlayerNear());

    VehicleInputManager* in = Input();
    bool entry = in && in->EntryRequested(), exit = in && in->ExitRequested();
    // Requests of false, true, true over three frames give starts of false, true, false.
    bool entryStarts = entry && !entryHeld_, exitStarts = exit && !exitHeld_;
    entryHeld_ = entry;
    exitHeld_ = exit;
    if (!seated && entryStarts) {
        // ChangedThisFrame comes first, so a press that already moved the player is not tried
        // again here. A refused key press needs no follow-up; only touch does.
        if ((ChangedThisFrame() || !TryGetIn()) && in->IsTouch()) refused_ = true;
    } else if (seated && exitStarts) {
        GetOut();
    }
}

void SimpleVehicleEntry::LateUpdate() {
    if (!refused_) return;
    refused_ = false;
    // A touch request nobody took would leave the driving controls up with no vehicle to drive.
    bool taken = false;
    // Any seated entry counts, because a vehicle updated after this one may have taken the
    // request.
    ForEachEntry(world(), [&](SimpleVehicleEntry& e) { taken = taken || e.seated; });
    if (!taken)
        if (VehicleInputManager* in = Input(); in && VehicleInputManager::drivingRequest) in->GetOut_OnTouch();
}

// Update stops while the component is disabled, so nothing else here would take the control down.
void SimpleVehicleEntry::OnDisable() { ShowControl(false); }

SKY_COMPONENT(SimpleVehicleEntry) {
    using T = SimpleVehicleEntry;
    b.Field("playerTag", &T::playerTag);
    b.Field("entryDistance", &T::entryDistance);
    b.Field("riderControls", &T::riderControls);
    b.Field("hideRider", &T::hideRider);
    b.Field("inputManager", &T::inputManager);
    b.Field("cameraManager", &T::cameraManager);
    b.Field("onEnter", &T::onEnter);
    b.Field("onExit", &T::onExit);
    b.Field("seated", &T::seated);
    b.Op("GetIn", &T::GetIn);
    b.Op("GetOut", &T::GetOut);
    b.Op("Toggle", &T::Toggle);
}

}  // namespace kit
