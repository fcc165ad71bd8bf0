#pragma once
// Shows the effects of a power at the moments its animation's events name.
#include "game/population/glint_effect.h"

namespace game {

class Glint_EffectEvent1 : public GlintEffect {
public:
    void ActivateEffect1() { ShowEffect(); }
    void ActivateAdditionalEffect() { ShowAdditionalEffect(); }
    void ActivateCharacterEffect1() { ShowCharacterEffect(); }
    void ActivateCharacterEffect2() { ShowCharacterEffect2(); }
};

}  // namespace game
