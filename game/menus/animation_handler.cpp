#include "game/menus/animation_handler.h"

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace game {

void AnimationHandler::Start() {
    animationComponent = GetComponent<engine::Animation>();
    if (!animationComponent) engine::Log::Error("AnimationHandler on " + gameObject().Path() + ": no Animation on its object");
}

void AnimationHandler::SetDefaultClipSpeed(float speed) {
    if (!animationComponent) return;
    const std::string& clip = animationComponent->DefaultClip();
    if (!clip.empty()) animationComponent->SetSpeed(clip, speed);
}

void AnimationHandler::PauseAnimation() {
    if (!animationComponent) {
        engine::Log::Error("AnimationHandler on " + gameObject().Path() + ": no Animation to hold");
        return;
    }
    SetDefaultClipSpeed(0);
    StartRoutine(PlayAgain());
}

engine::Routine AnimationHandler::PlayAgain() {
    co_await engine::WaitForSeconds{kHoldSeconds};
    SetDefaultClipSpeed(1);
}

using engine::TypeBuilder;
SKY_COMPONENT(AnimationHandler) {
    b.Field("animationComponent", &AnimationHandler::animationComponent);
    b.Op("PauseAnimation", &AnimationHandler::PauseAnimation);
    b.Op("PlayAgain", &AnimationHandler::RunPlayAgain);
}

}  // namespace game
