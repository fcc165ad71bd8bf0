#pragma once
// The player's pick-ups: counts bags per level, keeps the distance readout on an enemy that
// still lives, and completes the level two seconds after its rule is met. A level completes
// once: while a completion is pending or the level is over, further bags complete nothing.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kit {
class ThirdPersonController;
}

namespace game {

class TpsPlayerController : public engine::Component {
public:
    int bags = 0;  // bags of levels 2 to 4; never reset within a scene
    engine::Handle<kit::ThirdPersonController> _vMotrixController;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Routine levelcompletedelay();
    // Starts the completion routine unless one is pending or the level is over.
    void StartLevelCompleteDelay();
    bool CompletionPending() const { return completionPending_; }

private:
    void HandleBag(int level);
    bool completionPending_ = false;
};

}  // namespace game
