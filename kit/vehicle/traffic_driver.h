#pragma once
// Who drives a vehicle right now. The driving components read `status` every physics step;
// anyone (the entry sequence, a traffic script, scene data) may write it directly.
//
// While the status is AI the vehicle is moved by something else (a path follower) and its body
// is kinematic. The bindings let scene data hand the wheel over: onAIStarted / onAIStopped are
// called when the status turns AI / stops being AI (not for the value the vehicle starts with).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace kit {

class TrafficDriver : public engine::Component {
public:
    enum class Status : int {
        EmptyOff = 0,  // parked, brakes on
        EmptyOn = 1,   // nobody drives; it rolls to a stop
        AI = 2,        // moved by something else; kinematic
        Player = 3,    // the player's throttle, brake and steering
    };

    Status status = Status::EmptyOff;
    std::vector<engine::Binding> onAIStarted;
    std::vector<engine::Binding> onAIStopped;

    void SetStatus(int value);  // for scene data and buttons; out-of-range values are refused
    bool IsPlayerDriving() const { return status == Status::Player; }

    // Fires the bindings if the status changed since the last look. The vehicle controller calls
    // it every physics step, and the driver itself every frame.
    void Watch();

    void Awake() override { seen_ = status; }
    void Update() override { Watch(); }

private:
    Status seen_ = Status::EmptyOff;
};

const char* StatusName(TrafficDriver::Status s);

}  // namespace kit
