#pragma once
// How the player asks to get into and out of vehicles. One per scene.
//
// Simple mode (desktop): holding `getInKey` asks. Touch mode (phones): the on-screen get-in
// control calls GetIn_OnTouch, which raises the type-level `drivingRequest`; the get-out control
// calls GetOut_OnTouch, which lowers it. Whoever runs the entry and exit reads the flag (or
// EntryRequested / ExitRequested) and shows `getInControl` near an enterable vehicle.
// `drivingControls` (pedals, steering, get-out) is shown exactly while the request is raised in
// touch mode, and never in simple mode; the on-foot controls in `footControls` are put away
// for that time and those that were showing come back after it. Leaving the scene drops a
// pending request.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kit {

class VehicleInputManager : public engine::Component {
public:
    enum class ControlMode : int { Simple = 1, Touch = 2 };

    ControlMode controlMode = ControlMode::Simple;
    engine::Handle<engine::GameObject> getInControl;
    engine::Handle<engine::GameObject> drivingControls;  // optional
    std::vector<engine::Handle<engine::GameObject>> footControls;  // optional
    std::string getInKey = "f";

    static inline bool drivingRequest = false;

    void GetIn_OnTouch() { drivingRequest = true; }
    void GetOut_OnTouch() { drivingRequest = false; }
    void ShowGetInControl(bool show);
    bool IsTouch() const { return controlMode == ControlMode::Touch; }

    // Simple: the key is held. Touch: the request is raised / lowered.
    bool EntryRequested() const;
    bool ExitRequested() const;

    // The one in the running scene, or nullptr.
    static VehicleInputManager* Current();

    void Update() override;
    void OnDestroy() override { drivingRequest = false; }

private:
    void ShowDriving(bool show);
    std::vector<engine::Handle<engine::GameObject>> putAway_;  // foot controls we hid
    bool driving_ = false;
};

}  // namespace kit
