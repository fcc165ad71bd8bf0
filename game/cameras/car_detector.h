#pragma once
// Sets up the physics layers once: the car-detector layer (16) passes through layers 17, 9
// and 8, for the rest of the run. Its presence also marks an object tagged "cardetector" as
// one that traffic cars stop for.
#include "engine/core/component.h"

namespace game {

class CarDetector : public engine::Component {
public:
    static constexpr int kDetectorLayer = 16;
    static constexpr int kPassedLayers[] = {17, 9, 8};

    void Start() override;
};

}  // namespace game
