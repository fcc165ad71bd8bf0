/*
 * Takes the player into and out of cars and motorbikes. Standing at a vehicle's handle trigger and
 * asking for entry leads to RequestEntry, which takes the seat's points and sets gettingOnCar or
 * gettingOnBike. Update then steps GetinCar or GetinBike, state machines that move on by the
 * normalized time of the current animation. Both share handleTrigger, sitPoint, m_Animator and
 * m_AIVehicle, which describe the vehicle in use. ComponentsStatus switches the player's own
 * physics and control off at the start and on at the end, and Abandon ends a sequence whose parts
 * have gone.
 */
#include "game/vehicles/drive_vehicle_tps.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_script.h"
#include "game/core/tps_player_controller.h"
#include "kit/character/third_person_controller.h"
#include "kit/vehicle/bike_controller.h"
#include "kit/vehicle/car_controller.h"
#include "kit/vehicle/traffic_driver.h"
#include "kit/vehicle/vehicle_camera.h"
#include "kit/vehicle/vehicle_camera_manager.h"
#include "kit/vehicle/vehicle_input_manager.h"
#include "kit/vehicle/vehicle_seat.h"

namespace game {

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using Car = PlayerCarStatus;
using Bike = PlayerBikeStatus;

namespace {

constexpr const char* kHandleTag = "HandleTrigger";
constexpr float kWalkSpeed = 3;  // units per second towards the handle or the seat

// Climbs to the topmost parent, where the seats and controllers are looked up; an object without a
// parent is its own root.
GameObject& Root(GameObject& o) {
    GameObject* r = &o;
    while (r->Parent()) r = r->Parent();
    return *r;
}

// Turns by at most maxDegrees. With 90 degrees to go and 5 allowed, Slerp gets 5/90, about 0.056.
// Within reach it returns `to` itself, so a turn ends exactly on its target and AtPose can
// succeed; a tiny angle does the same and is not divided by.
Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = engine::Angle(from, to);
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    return engine::Slerp(from, to, maxDegrees / angle);
}

void TurnLocal(GameObject* o, float yaw, float degreesPerSecond) {
    if (!o) return;
    Transform& t = o->transform();
    t.SetLocalRotation(RotateTowards(t.localRotation(), Quat::Euler(0, yaw, 0), degreesPerSecond * engine::Time::deltaTime));
}

// Tight limits: within 0.00001 units, as the distance is squared, and about 0.16 degrees. They
// suit a player set on the target or moved there by steps that end on it, not one who is merely
// near.
bool AtPose(const Transform& me, const Transform& target) {
    Quat a = me.rotation(), b = target.rotation();
    // q and -q are the same rotation.
    float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return (me.position() - target.position()).SqrLength() < 1e-10f && dot > 0.999999f;
}

}  // namespace

// Many callers run frame after frame, so a text is logged only the first time it is inserted into
// the set.
void DriveVehicleTPS::Report(const std::string& problem) {
    // By name: the path changes while the player rides under a seat.
    if (reported_.insert(problem).second) engine::Log::Error("DriveVehicleTPS on '" + gameObject().name + "': " + problem);
}

// The handle set on the player comes first, the registry's script second. The result may be null,
// and callers check it.
GamePlayScript* DriveVehicleTPS::Play() {
    if (gamePlayScript) return gamePlayScript.Get();
    GameManager* gm = GameManager::Instence.Get();
    return gm ? gm->_gamePlayScript.Get() : nullptr;
}

// Looks the manager up again whenever the kept handle is empty, so one that appears later is still
// found. May return null after reporting.
kit::VehicleInputManager* DriveVehicleTPS::Input() {
    if (!input_) input_.Reset(kit::VehicleInputManager::Current());
    if (!input_) Report("no VehicleInputManager in the scene");
    return input_.Get();
}

// Works as Input does, for the camera manager.
kit::VehicleCameraManager* DriveVehicleTPS::Cameras() {
    if (!cameras_) cameras_.Reset(kit::VehicleCameraManager::Current());
    if (!cameras_) Report("no VehicleCameraManager in the scene");
    return cameras_.Get();
}

// An Animator on the player itself replaces one set beforehand; the children are searched only if
// neither exists.
void DriveVehicleTPS::Start() {
    // The character's animator may sit on its model below the root.
    if (auto* own = GetComponent<engine::Animator>()) m_Animator.Reset(own);
    else if (!m_Animator) m_Animator.Reset(GetComponentInChildren<engine::Animator>(true));
}

void DriveVehicleTPS::Update() {
    // At most one sequence steps in a frame, and the car goes first if both flags are set.
    if (gettingOnCar) GetinCar();
    else if (gettingOnBike) GetinBike();
}

void DriveVehicleTPS::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject().tag != kHandleTag) return;
    // A sequence under way keeps its vehicle.
    if (playerCarStatus != Car::Idle || playerBikeStatus != Bike::Idle) return;
    // While this flag is set, the trigger neither shows the prompt nor takes a request.
    if (GamePlayScript* play = Play(); play && play->checkGetInVehicleButton) return;
    kit::VehicleInputManager* in = Input();
    if (!in) return;
    in->ShowGetInControl(true);
    if (!in->EntryRequested()) return;
    RequestEntry(other.gameObject());
}

void DriveVehicleTPS::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().tag != kHandleTag) return;
    kit::VehicleInputManager* in = Input();
    if (!in) return;
    in->ShowGetInControl(false);
    // Walking off with a touch request that no vehicle took drops it: the driving controls it
    // brings up must not stay on screen for a player on foot.
    if (!gettingOnCar && !gettingOnBike && in->IsTouch() && kit::VehicleInputManager::drivingRequest) in->GetOut_OnTouch();
}

// Checks everything it needs before it changes anything, so a refused seat leaves the earlier
// vehicle's handles as they were. A missing TrafficDriver is only reported and does not stop
// entry.
bool DriveVehicleTPS::TakeSeat(const kit::VehicleSeat& seat, GameObject& root) {
    if (!seat.handleTrigger || !seat.sitPoint) {
        Report("'" + root.Path() + "' has no " + (seat.handleTrigger ? "sitPoint" : "handleTrigger") +
               " on its seat; it cannot be entered");
        return false;
    }
    if (!m_Animator) {
        Report("no Animator to play getting in; '" + root.Path() + "' is not entered");
        return false;
    }
    m_AIVehicle.Reset(root.GetComponent<kit::TrafficDriver>());
    if (!m_AIVehicle) Report("'" + root.Path() + "' has no TrafficDriver");
    // A car in traffic pulls up for the officer getting in: off its path, rolling to a stop.
    else if (m_AIVehicle->status == kit::TrafficDriver::Status::AI) m_AIVehicle->status = kit::TrafficDriver::Status::EmptyOn;
    handleTrigger = seat.handleTrigger;
    sitPoint = seat.sitPoint;
    return true;
}

// The two blocks run in turn, not as alternatives. On a root with both seats the second TakeSeat
// overwrites the points and flags of the first; if the motorbike's seat is refused, the car entry
// stands.
void DriveVehicleTPS::RequestEntry(GameObject& trigger) {
    GameObject& root = Root(trigger);
    kit::VehicleInputManager* in = Input();
    if (kit::CarSeat* car = root.GetComponent<kit::CarSeat>(); car && TakeSeat(*car, root)) {
        carComponents.Reset(car);
        m_VehicleControl.Reset(root.GetComponent<kit::CarController>());
        // Without a controller or a door the entry still goes ahead, only without the sounds or
        // the swing.
        if (!m_VehicleControl) Report("'" + root.Path() + "' has no CarController for its door sounds");
        door = car->door;
        if (!door) Report("'" + root.Path() + "' has no door on its CarSeat");
        gettingOnCar = true;
        gettingOnBike = false;
        if (in) in->ShowGetInControl(false);
    }
    // A root with both seats counts as a motorbike.
    if (kit::BikeSeat* bike = root.GetComponent<kit::BikeSeat>(); bike && TakeSeat(*bike, root)) {
        bikeComponents.Reset(bike);
        m_BikeControl.Reset(root.GetComponent<kit::BikeController>());
        gettingOnCar = false;
        gettingOnBike = true;
        if (in) in->ShowGetInControl(false);
    }
}

// `active` is true on foot and false while riding. The walk to a motorbike calls this frame after
// frame, so repeated calls with the same value must do no harm.
void DriveVehicleTPS::ComponentsStatus(bool active) {
    GameManager* gm = GameManager::Instence.Get();
    if (TpsPlayerController* triggers = gm ? gm->_tpsPlayerContoller.Get() : nullptr) triggers->SetEnabled(active);
    else Report("the registry has no _tpsPlayerContoller to switch");
    if (GameObject* obstacle = myNavMeshObstacle.Get()) {
        // Switching off the player's own object would also switch off the component that runs the
        // sequence.
        if (obstacle == &gameObject()) Report("characterComponents.myNavMeshObstacle is the player itself; left alone");
        else obstacle->SetActive(active);
    }
    if (engine::Rigidbody* rb = myRigidbody.Get()) {
        // On foot the body should not be kinematic, so equal values mean it is in the wrong mode.
        // The velocity is thus cleared only at a real switch, not on repeated calls.
        if (rb->isKinematic == active) {
            rb->isKinematic = !active;
            rb->SetVelocity({});  // a passenger's ride must not launch it when it steps out
        }
    } else {
        Report("characterComponents.myRigidbody is empty");
    }
    if (engine::Collider* c = myCollider.Get()) c->SetEnabled(active);
    else Report("characterComponents.myCollider is empty");
    // The character kit moves a kinematic body by its transform: a passenger must not walk.
    if (auto* controller = GetComponent<kit::ThirdPersonController>()) {
        // movementLocked_ records that the lock was set here. A lock that something else had
        // already set is left in place when the player gets off.
        if (!active && !controller->lockMovement) {
            controller->lockMovement = true;
            movementLocked_ = true;
        } else if (active && movementLocked_) {
            controller->lockMovement = false;
            movementLocked_ = false;
        }
    }
}

// Without an Animator this is 0, so none of the time thresholds is passed.
float DriveVehicleTPS::Nt() const {
    return m_Animator ? m_Animator->GetCurrentStateNormalizedTime(0) : 0.f;
}

// Restarts the current state from its beginning. Without this, the time of 1 or more that ended
// one step could end the next one too, before its movement had run.
void DriveVehicleTPS::ForceNtZero() {
    engine::Animator* a = m_Animator.Get();
    if (!a) return;
    const std::string& state = a->GetCurrentStateName(0);
    if (!state.empty()) a->Play(state, 0, 0);
}

void DriveVehicleTPS::SetSit(bool on) {
    if (GamePlayScript* play = Play()) play->sit = on;
    else Report("no GamePlayScript to keep its sit flag");
}

// Without an input manager there is no exit request, and the player stays seated.
bool DriveVehicleTPS::ExitRequested() {
    kit::VehicleInputManager* in = Input();
    return in && in->ExitRequested();
}

// Steps towards the target's world pose, so it keeps up with a moving vehicle. At 3 units per
// second a 0.02 s frame covers 0.06 units.
void DriveVehicleTPS::MoveTowards(Transform& target, float speed, float degreesPerSecond) {
    const float dt = engine::Time::deltaTime;
    Transform& me = transform();
    me.SetPosition(engine::MoveTowards(me.position(), target.position(), speed * dt));
    me.SetRotation(RotateTowards(me.rotation(), target.rotation(), degreesPerSecond * dt));
}

// Runs on each seated frame, not just once, so the camera and the driver status are set again if
// something changes them during the ride. handleTrigger is dereferenced unchecked: callers must
// have tested it, as both sequences do at their top.
void DriveVehicleTPS::SitStep(const kit::VehicleSeat& seat) {
    if (kit::VehicleCameraManager* cams = Cameras()) {
        cams->SetVehicleCamera(&Root(*handleTrigger));
        // This vehicle's own settings, also for a root that carries both kinds of seat.
        if (kit::VehicleCamera* cam = cams->vehicleCamera.Get()) cam->UseSeat(seat);
        else Report("the VehicleCameraManager has no vehicleCamera");
    }
    if (m_AIVehicle) m_AIVehicle->status = kit::TrafficDriver::Status::Player;
}

void DriveVehicleTPS::StandUp() {
    if (kit::VehicleCameraManager* cams = Cameras()) cams->SetPlayerCamera();
}

// The player leaves the vehicle's hierarchy before its physics and control come back. Both flags
// and both states are reset, so Update stops stepping and OnTriggerStay accepts a new vehicle.
void DriveVehicleTPS::Abandon(const std::string& what) {
    Report(what + "; the player gets off where it is");
    gameObject().SetParent(nullptr, true);
    ComponentsStatus(true);
    SetSit(false);
    StandUp();
    gettingOnCar = gettingOnBike = false;
    playerCarStatus = Car::Idle;
    playerBikeStatus = Bike::Idle;
}

// One step per frame. The handles are tested again each time, since the vehicle may disappear in
// mid-sequence. CarStatus rises from 1 to 6 along with the states and picks the animation, while
// windows of normalized time place the door and player movements inside it.
void DriveVehicleTPS::GetinCar() {
    kit::CarSeat* seat = carComponents.Get();
    GameObject* handle = handleTrigger.Get();
    GameObject* seatPoint = sitPoint.Get();
    engine::Animator* a = m_Animator.Get();
    if (!seat || !handle || !seatPoint || !a) {
        Abandon("the car's seat, handle point or seat point, or the player's Animator, has gone");
        return;
    }
    Transform& me = transform();
    switch (playerCarStatus) {
        case Car::Idle:
            SetSit(true);
            // Parented before it is placed, so that the vehicle carries the player along from here
            // on.
            gameObject().SetParent(seatPoint, true);
            ComponentsStatus(false);
            // The car entry puts the player straight onto the handle, where the motorbike entry
            // walks there, so the pose test can pass in this same frame.
            me.SetPosition(handle->transform().position());
            me.SetRotation(handle->transform().rotation());
            if (AtPose(me, handle->transform())) {
                ForceNtZero();
                a->SetFloat("CarStatus", 1);
                a->SetBool("DriveCar", true);
                a->Play("Drive Car", 0);
                if (m_VehicleControl) m_VehicleControl->PlayOpenDoor();
                playerCarStatus = Car::OpenDoor;
            }
            break;
        case Car::OpenDoor:
            if (Nt() >= 1) {
                a->SetFloat("CarStatus", 2);
                ForceNtZero();
                playerCarStatus = Car::inCar;
            } else if (Nt() > 0.6f) {
                // The door swings open only in the last 40% of the animation; at 300 degrees per
                // second it needs 0.15 s for the 45 degrees.
                TurnLocal(door.Get(), 45, 300);
            }
            break;
        case Car::inCar:
            // Written on each frame of this step, so the seat does not count as driven while the
            // player is still climbing in.
            seat->driving = false;
            if (Nt() >= 1) {
                a->SetFloat("CarStatus", 3);
                ForceNtZero();
                playerCarStatus = Car::RollDoor;
            } else if (Nt() > 0.3f) {
                // From 30% on the player slides to the seat. Before that it only turns to the seat
                // point's own heading, which is the identity rotation in local space.
                MoveTowards(seatPoint->transform(), kWalkSpeed, 250);
            } else {
                me.SetLocalRotation(RotateTowards(me.localRotation(), Quat::Identity(), 500 * engine::Time::deltaTime));
            }
            break;
        case Car::RollDoor:
            if (Nt() >= 1) {
                a->SetFloat("CarStatus", 4);
                ForceNtZero();
                if (m_VehicleControl) m_VehicleControl->PlayCloseDoor();
                playerCarStatus = Car::Sit;
            } else if (Nt() > 0.5f) {
                // The door closes in the second half, and its sound is played as the step ends.
                TurnLocal(door.Get(), 0, 250);
            }
            break;
        case Car::Sit:
            SitStep(*seat);
            // The order matters: the exit is not even asked for until the sitting animation has
            // played through once.
            if (Nt() >= 1 && ExitRequested()) {
                a->SetFloat("CarStatus", 5);
                ForceNtZero();
                // The state changes in the same frame, so SitStep does not set the driver back to
                // Player.
                if (m_AIVehicle) m_AIVehicle->status = kit::TrafficDriver::Status::EmptyOn;
                if (m_VehicleControl) m_VehicleControl->PlayOpenDoor();
                playerCarStatus = Car::OutCar;
            }
            break;
        case Car::OutCar:
            if (Nt() >= 1) {
                a->SetFloat("CarStatus", 6);
                ForceNtZero();
                playerCarStatus = Car::CloseDoor;
            } else if (Nt() > 0.3f) {
                // From 30% on the player is held at the handle point, still a child of the seat.
                // The door opens before that, between 10% and 30%.
                me.SetPosition(handle->transform().position());
                me.SetRotation(handle->transform().rotation());
            } else if (Nt() > 0.1f) {
                TurnLocal(door.Get(), 45, 250);
            }
            break;
        case Car::CloseDoor:
            // The sit flag and the camera go back at once, ahead of physics and control, which
            // wait until the animation is half done.
            SetSit(false);
            StandUp();
            if (Nt() > 0.5f) {
                gettingOnCar = false;
                // Detached first, then given back its physics, so the body does not wake up as a
                // child of the vehicle.
                gameObject().SetParent(nullptr, true);
                ComponentsStatus(true);
                if (m_VehicleControl) m_VehicleControl->PlayCloseDoor();
                // A frame that jumped past the window below must not leave the animator in the car.
                a->SetBool("DriveCar", false);
                playerCarStatus = Car::Idle;
            } else if (Nt() > 0.2f) {
                // The door is taken from the CarSeat on the handle's root; if there is none,
                // TurnLocal gets null and does nothing.
                kit::CarSeat* own = Root(*handle).GetComponent<kit::CarSeat>();
                TurnLocal(own ? own->door.Get() : nullptr, 0, 250);
                a->SetBool("DriveCar", false);
            }
            break;
    }
}

// The same scheme as GetinCar with four states and no door: BikeStatus runs from 1 to 3, and the
// player walks to and from the handle instead of being placed there.
void DriveVehicleTPS::GetinBike() {
    kit::BikeSeat* seat = bikeComponents.Get();
    GameObject* handle = handleTrigger.Get();
    GameObject* seatPoint = sitPoint.Get();
    engine::Animator* a = m_Animator.Get();
    if (!seat || !handle || !seatPoint || !a) {
        Abandon("the motorbike's seat, handle point or seat point, or the player's Animator, has gone");
        return;
    }
    Transform& me = transform();
    switch (playerBikeStatus) {
        case Bike::Idle:
            SetSit(true);
            gameObject().SetParent(seatPoint, true);
            ComponentsStatus(false);
            // The Idle step repeats until the player arrives, its setup calls included. From 1.5
            // units away at 3 units per second that takes about half a second, longer if the turn
            // is not finished by then.
            MoveTowards(handle->transform(), kWalkSpeed, 250);
            if (AtPose(me, handle->transform())) {
                ForceNtZero();
                a->SetFloat("BikeStatus", 1);
                a->SetBool("DriveBike", true);
                a->Play("Drive Bike", 0);
                playerBikeStatus = Bike::GettingOn;
            }
            break;
        case Bike::GettingOn:
            seat->driving = false;
            if (Nt() >= 1) {
                a->SetFloat("BikeStatus", 2);
                ForceNtZero();
                playerBikeStatus = Bike::Sit;
            } else if (Nt() > 0.4f) {
                // The first 40% of the animation plays at the handle; only then does the player
                // move over to the seat.
                MoveTowards(seatPoint->transform(), kWalkSpeed, 250);
            }
            break;
        case Bike::Sit:
            SitStep(*seat);
            if (Nt() >= 1 && ExitRequested()) {
                a->SetFloat("BikeStatus", 3);
                ForceNtZero();
                if (m_AIVehicle) m_AIVehicle->status = kit::TrafficDriver::Status::EmptyOn;
                playerBikeStatus = Bike::GettingOff;
            }
            break;
        // Between 40% and 80% the player moves back to the handle, still parented, so the point is
        // followed even if the motorbike rolls. Past 80% it is detached and gets its physics back.
        case Bike::GettingOff:
            SetSit(false);
            StandUp();
            if (Nt() > 0.8f) {
                gettingOnBike = false;
                gameObject().SetParent(nullptr, true);
                ComponentsStatus(true);
                me.SetEulerAngles({0, me.eulerAngles().y, 0});  // upright, its heading kept
                a->SetBool("DriveBike", false);  // as for the car: never left on by a long frame
                playerBikeStatus = Bike::Idle;
            } else if (Nt() > 0.4f) {
                MoveTowards(handle->transform(), kWalkSpeed, 250);
                a->SetBool("DriveBike", false);
            }
            break;
    }
}

using engine::TypeBuilder;
SKY_COMPONENT(DriveVehicleTPS) {
    using T = DriveVehicleTPS;
    using R = CharacterComponents;
    // These fields are inherited from CharacterComponents, so `&R::` yields a pointer to a member
    // of the base. The cast makes it a member of T, as for the other fields. The dotted names keep
    // a characterComponents prefix although no such member is used here.
    b.Field("characterComponents.myRigidbody", static_cast<engine::Handle<engine::Rigidbody> T::*>(&R::myRigidbody));
    b.Field("characterComponents.myCollider", static_cast<engine::Handle<engine::Collider> T::*>(&R::myCollider));
    b.Field("characterComponents.myNavMeshObstacle",
            static_cast<engine::Handle<engine::GameObject> T::*>(&R::myNavMeshObstacle));
    b.Field("characterComponents.gamePlayScript", static_cast<engine::Handle<GamePlayScript> T::*>(&R::gamePlayScript));
    b.Enum("playerCarStatus", &T::playerCarStatus, {"Idle", "OpenDoor", "inCar", "RollDoor", "Sit", "OutCar", "CloseDoor"});
    b.Enum("playerBikeStatus", &T::playerBikeStatus, {"Idle", "GettingOn", "Sit", "GettingOff"});
    b.Field("gettingOnCar", &T::gettingOnCar);
    b.Field("gettingOnBike", &T::gettingOnBike);
    b.Field("m_Animator", &T::m_Animator);
    b.Field("carComponents", &T::carComponents);
    b.Field("bikeComponents", &T::bikeComponents);
    b.Field("m_AIVehicle", &T::m_AIVehicle);
    b.Field("m_VehicleControl", &T::m_VehicleControl);
    b.Field("m_BikeControl", &T::m_BikeControl);
    b.Field("handleTrigger", &T::handleTrigger);
    b.Field("door", &T::door);
    b.Field("sitPoint", &T::sitPoint);
    // The step methods are registered as operations too; a call from outside advances the sequence
    // by one step, in addition to the one from Update.
    b.Op("ComponentsStatus", &T::ComponentsStatus);
    b.Op("GetinCar", &T::GetinCar);
    b.Op("GetinBike", &T::GetinBike);
}

}  // namespace game
