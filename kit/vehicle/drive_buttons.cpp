/*
 * Turns four held flags into two axis values. Presses and releases pass through one setter that
 * ignores repeats, and a change of any flag writes both axes.
 */
#include "kit/vehicle/drive_buttons.h"

#include "engine/core/reflection.h"
#include "engine/input/input.h"

namespace kit {

void DriveButtons::Set(bool& button, bool down) {
    if (button == down) return;
    button = down;
    Write();
}

void DriveButtons::ReleaseAll() {
    // With nothing held there is no write, so disabling an idle component leaves the axes alone.
    if (!throttle_ && !brake_ && !left_ && !right_) return;
    throttle_ = brake_ = left_ = right_ = false;
    Write();
}

void DriveButtons::Write() {
    // Opposite buttons cancel out: throttle and brake together give 1 - 1 = 0, the brake alone 0 -
    // 1 = -1.
    engine::Input::SetVirtualAxis(throttleAxis, float(throttle_) - float(brake_));
    engine::Input::SetVirtualAxis(steerAxis, float(right_) - float(left_));
}

SKY_COMPONENT(DriveButtons) {
    b.Field("throttleAxis", &DriveButtons::throttleAxis);
    b.Field("steerAxis", &DriveButtons::steerAxis);
    b.Op("Throttle_OnDown", &DriveButtons::Throttle_OnDown);
    b.Op("Throttle_OnUp", &DriveButtons::Throttle_OnUp);
    b.Op("Brake_OnDown", &DriveButtons::Brake_OnDown);
    b.Op("Brake_OnUp", &DriveButtons::Brake_OnUp);
    b.Op("Left_OnDown", &DriveButtons::Left_OnDown);
    b.Op("Left_OnUp", &DriveButtons::Left_OnUp);
    b.Op("Right_OnDown", &DriveButtons::Right_OnDown);
    b.Op("Right_OnUp", &DriveButtons::Right_OnUp);
    b.Op("ReleaseAll", &DriveButtons::ReleaseAll);
}

}  // namespace kit
