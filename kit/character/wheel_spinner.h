#pragma once
// Turns its object about the object's own axes every frame while `spin` is on: a wheel, a fan.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace kit {

class WheelSpinner : public engine::Component {
public:
    bool spin = true;
    engine::Vec3 spinSpeed{360, 0, 0};  // degrees per second of game time about local x, y, z

    void SetSpin(bool on) { spin = on; }
    void Update() override;
};

}  // namespace kit
