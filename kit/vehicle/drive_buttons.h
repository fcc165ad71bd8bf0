#pragma once
// On-screen pedals and steering buttons. Each button's PointerEvents calls the matching
// _OnDown / _OnUp operation; the held buttons become the virtual axes the vehicle reads:
// `throttleAxis` = throttle - brake, `steerAxis` = right - left. The axes are written only when
// a button changes, so other controls (the keys, a joystick) work whenever nothing is held.
#include <string>

#include "engine/core/component.h"

namespace kit {

class DriveButtons : public engine::Component {
public:
    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";

    void Throttle_OnDown() { Set(throttle_, true); }
    void Throttle_OnUp() { Set(throttle_, false); }
    void Brake_OnDown() { Set(brake_, true); }
    void Brake_OnUp() { Set(brake_, false); }
    void Left_OnDown() { Set(left_, true); }
    void Left_OnUp() { Set(left_, false); }
    void Right_OnDown() { Set(right_, true); }
    void Right_OnUp() { Set(right_, false); }
    void ReleaseAll();

    void OnDisable() override { ReleaseAll(); }

private:
    void Set(bool& button, bool down);
    void Write();
    bool throttle_ = false, brake_ = false, left_ = false, right_ = false;
};

}  // namespace kit
