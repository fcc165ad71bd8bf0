/*
 * Keeps up to four effect objects on their attach points, independently of one another.
 */
#include "game/population/glint_effect.h"

namespace game {

void GlintEffect::OnEnable() {
    // Walks pointers to the handles, so the member handles themselves are tested, not copies.
    for (const auto* effect : {&Effect, &AdditionalEffect, &CharacterEffect, &CharacterEffect2})
        if (*effect) (*effect)->SetActive(false);
}

void GlintEffect::LateUpdate() {
    Follow(Effect, AttachPoint);
    Follow(AdditionalEffect, AdditionalEffectAttachPoint);
    Follow(CharacterEffect, CharacterAttachPoint);
    Follow(CharacterEffect2, CharacterAttachPoint2);
}

void GlintEffect::Show(const engine::Handle<engine::GameObject>& effect) {
    if (effect) effect->SetActive(true);
}

void GlintEffect::Follow(const engine::Handle<engine::GameObject>& effect,
                         const engine::Handle<engine::GameObject>& point) {
    // A pair with either end missing is skipped, and the effect stays where it is.
    if (effect && point) effect->transform().SetPosition(point->transform().position());
}

}  // namespace game
