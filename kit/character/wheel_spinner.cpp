/*
 * Turns the object by spinSpeed times the frame time, so 360 degrees/s over 0.02 s gives 7.2
 * degrees.
 */
#include "kit/character/wheel_spinner.h"

#include "engine/core/time.h"

namespace kit {

void WheelSpinner::Update() {
    if (spin) transform().Rotate(spinSpeed * engine::Time::deltaTime);
}

using engine::TypeBuilder;
SKY_COMPONENT(WheelSpinner) {
    b.Field("spin", &WheelSpinner::spin);
    b.Field("spinSpeed", &WheelSpinner::spinSpeed);
    b.Op("SetSpin", &WheelSpinner::SetSpin);
}

}  // namespace kit
