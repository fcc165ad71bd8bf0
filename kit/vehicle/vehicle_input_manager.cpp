/*
 * Turns a held key or the touch flag into entry and exit requests, and swaps the on-foot controls
 * for the driving ones. The touch operations set the static drivingRequest; Update compares the
 * state it implies with driving_, so ShowDriving runs only on a change. putAway_ carries the
 * hidden controls from one change to the next.
 */
#include "kit/vehicle/vehicle_input_manager.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace kit {

VehicleInputManager* VehicleInputManager::Current() { return engine::FindObjectOfType<VehicleInputManager>(); }

void VehicleInputManager::ShowGetInControl(bool show) {
    if (engine::GameObject* o = getInControl.Get(); o && o->ActiveSelf() != show) o->SetActive(show);
}

bool VehicleInputManager::EntryRequested() const {
    if (IsTouch()) return drivingRequest;
    return controlMode == ControlMode::Simple && !getInKey.empty() && engine::Input::GetKey(getInKey);
}

// In simple mode this gives the same answer as EntryRequested, so the caller must know whether the
// player is aboard. In touch mode it is true whenever no request is raised, even before the first
// ride.
bool VehicleInputManager::ExitRequested() const {
    if (IsTouch()) return !drivingRequest;
    return controlMode == ControlMode::Simple && !getInKey.empty() && engine::Input::GetKey(getInKey);
}

void VehicleInputManager::Update() {
    engine::GameObject* o = drivingControls.Get();
    bool show = IsTouch() && drivingRequest;
    if (o && o->ActiveSelf() != show) o->SetActive(show);
    if (show != driving_) ShowDriving(show);
}

void VehicleInputManager::ShowDriving(bool show) {
    driving_ = show;
    if (show) {
        // With three controls of which one is already hidden, two enter putAway_, and the third
        // stays hidden when driving ends.
        for (auto& h : footControls)
            if (engine::GameObject* f = h.Get(); f && f->ActiveSelf()) {
                f->SetActive(false);
                putAway_.push_back(h);
            }
    } else {
        for (auto& h : putAway_)
            if (engine::GameObject* f = h.Get()) f->SetActive(true);
        putAway_.clear();
    }
}

SKY_COMPONENT(VehicleInputManager) {
    b.Enum("controlMode", &VehicleInputManager::controlMode, {"", "Simple", "Touch"});
    b.Field("getInControl", &VehicleInputManager::getInControl);
    b.Field("drivingControls", &VehicleInputManager::drivingControls);
    b.Field("footControls", &VehicleInputManager::footControls);
    b.Field("getInKey", &VehicleInputManager::getInKey);
    b.Static("drivingRequest", &VehicleInputManager::drivingRequest);
    b.Op("GetIn_OnTouch", &VehicleInputManager::GetIn_OnTouch);
    b.Op("GetOut_OnTouch", &VehicleInputManager::GetOut_OnTouch);
    b.Op("ShowGetInControl", &VehicleInputManager::ShowGetInControl);
}

}  // namespace kit
