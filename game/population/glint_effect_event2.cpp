/*
 * Registers the same shared fields under its own set of operation names, where the last ends in 2
 * and the others in 3.
 */
#include "game/population/glint_effect_event2.h"

namespace game {

using engine::TypeBuilder;
SKY_COMPONENT(Glint_EffectEvent2) {
    GlintEffect::RegisterFields(b);
    b.Op("ActivateEffect3", &Glint_EffectEvent2::ActivateEffect3);
    b.Op("ActivateAdditionalEffect3", &Glint_EffectEvent2::ActivateAdditionalEffect3);
    b.Op("ActivateCharacterEffect3", &Glint_EffectEvent2::ActivateCharacterEffect3);
    b.Op("ActivateCharacterEffect2", &Glint_EffectEvent2::ActivateCharacterEffect2);
}

}  // namespace game
