#pragma once
// A view rig: the camera glides, each physics step, to whichever of its fixed views was
// chosen last (the first one until a button picks another).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class CameraViewGamepLay : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> views;
    float transitionSpeed = 0;  // share of the remaining way per second
    engine::Handle<engine::GameObject> currentView;

    void Start() override;
    void FixedUpdate() override;

    // An index outside `views` is refused with an error; the rig keeps its course.
    void MoveToTarget(int i);

    // Angle interpolation the shorter way round, degrees.
    static float LerpAngle(float from, float to, float t);
};

}  // namespace game
