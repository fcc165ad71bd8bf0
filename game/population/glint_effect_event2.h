#pragma once
// Shows the effects of a power at the moments its animation's events name.
#include "game/population/glint_effect.h"

namespace game {

class Glint_EffectEvent2 : public GlintEffect {
public:
    void ActivateEffect3() { ShowEffect(); }
    void ActivateAdditionalEffect3() { ShowAdditionalEffect(); }
    void ActivateCharacterEffect3() { ShowCharacterEffect(); }
    void ActivateCharacterEffect2() { ShowCharacterEffect2(); }
};

}  // namespace game
