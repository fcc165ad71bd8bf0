/*
 * Registers the shared effect fields together with four operations, through which animation events
 * reach the protected Show methods of GlintEffect by name.
 */
#include "game/population/glint_effect_event1.h"

namespace game {

using engine::TypeBuilder;
SKY_COMPONENT(Glint_EffectEvent1) {
    GlintEffect::RegisterFields(b);
    b.Op("ActivateEffect1", &Glint_EffectEvent1::ActivateEffect1);
    b.Op("ActivateAdditionalEffect", &Glint_EffectEvent1::ActivateAdditionalEffect);
    b.Op("ActivateCharacterEffect1", &Glint_EffectEvent1::ActivateCharacterEffect1);
    b.Op("ActivateCharacterEffect2", &Glint_EffectEvent1::ActivateCharacterEffect2);
}

}  // namespace game
