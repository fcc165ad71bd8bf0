/*
 * Loops a hand between its starting place and a target. Start records the place and launches
 * MoveHand, which glides, rests and jumps back until the routine is stopped.
 */
#include "game/menus/hand_animation.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "kit/tween/tween.h"

namespace game {

// The position is stored before the target check and replaces whatever value the scene gave the
// field.
void HandAnimation::Start() {
    startingPostion = transform().position();
    if (!target) {
        engine::Log::Error("HandAnimation on " + gameObject().Path() + ": target is not set; the hand stays put");
        return;
    }
    StartRoutine(MoveHand());
}

engine::Routine HandAnimation::MoveHand() {
    for (;;) {
        co_await engine::WaitForSeconds{kStartDelay};
        // The target is read once per glide: a target that moves meanwhile is met next cycle.
        if (target) kit::Tween::Move(&gameObject(), target->transform().position(), kGlideSeconds);
        // This wait begins together with the glide: 3 s of movement leave 1 s of rest, and with
        // the 0.1 s start delay a round takes about 4.1 s.
        co_await engine::WaitForSeconds{kCycleSeconds};
        transform().SetPosition(startingPostion);
    }
}

using engine::TypeBuilder;
SKY_COMPONENT(HandAnimation) {
    b.Field("target", &HandAnimation::target);
    b.Field("startingPostion", &HandAnimation::startingPostion);
    b.Op("MoveHand", &HandAnimation::RunMoveHand);
}

}  // namespace game
