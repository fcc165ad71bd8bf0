#pragma once
// Holds its object's animation for a second when an event in the clip asks for it
// (PauseAnimation). The hold applies to whatever clip is the default one at that moment.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Animation;
}

namespace game {

class AnimationHandler : public engine::Component {
public:
    static constexpr float kHoldSeconds = 1.f;

    engine::Handle<engine::Animation> animationComponent;  // the one on this object, from the first frame

    void Start() override;
    void PauseAnimation();
    engine::Routine PlayAgain();
    // The routine as an operation for scene events.
    void RunPlayAgain() { StartRoutine(PlayAgain()); }

private:
    void SetDefaultClipSpeed(float speed);
};

}  // namespace game
