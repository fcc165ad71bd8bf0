#pragma once
// Follows the driven vehicle. View 0 is the chase view: `distance` behind the target and
// `height` above it, tilted down by `angle` degrees, swinging round behind the target as it
// turns. Views 1..n are the fixed spots in `views` (a bonnet or a cockpit view, children of the
// vehicle), which the camera sits on exactly. SwitchView() (or `switchViewKey`) steps through them
// and back to the chase view. Placement happens after every update of the frame.
// The chase view never goes through a wall: a line from the target to the wanted spot
// (`collisionLayers`) pulls the camera in front of whatever it meets, at once, and it eases back
// out when the way is clear.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kit {

class VehicleSeat;

class VehicleCamera : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;
    float distance = 6;
    float height = 2;
    float angle = 10;               // degrees of downward tilt in the chase view
    std::vector<engine::Handle<engine::GameObject>> views;
    int view = 0;                   // 0: chase; i: views[i - 1]
    float followSharpness = 5;      // 1/s: how quickly the chase view swings behind the target
    std::string switchViewKey = "c";  // empty: only SwitchView()
    int collisionLayers = ~0;       // what the chase view may not pass through
    float clipMargin = 0.3f;        // kept between the camera and the wall in front of it

    void SwitchView();
    // Follows this object from now on, placed at once (no sweep from where the camera was);
    // the target it already follows changes nothing.
    void SetTarget(engine::GameObject* newTarget);
    // Takes the vehicle's own camera settings: views, distance, height and angle.
    void UseSeat(const VehicleSeat& seat);
    // Puts the camera where the current view wants it now.
    void Snap();

    void OnEnable() override { snap_ = true; }
    void Update() override;
    void LateUpdate() override;

private:
    void Place(float blend);

    engine::GameObject* followed_ = nullptr;  // the target the yaw below belongs to
    float yaw_ = 0;
    float reach_ = -1;  // how far out along the chase line the camera sits; < 0: not placed yet
    bool snap_ = true;
};

}  // namespace kit
