#pragma once
// The tutorial's pointing hand: glides from where it stands to a target, rests there a moment,
// jumps back and glides again, for as long as its object is active.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace game {

class HandAnimation : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;
    engine::Vec3 startingPostion;  // world position on the first frame

    // One glide takes this long; the hand then rests at the target until the cycle's end.
    static constexpr float kStartDelay = 0.1f;
    static constexpr float kGlideSeconds = 3.f;
    static constexpr float kCycleSeconds = 4.f;

    void Start() override;
    engine::Routine MoveHand();
    // The routine as an operation for scene events.
    void RunMoveHand() { StartRoutine(MoveHand()); }
};

}  // namespace game
