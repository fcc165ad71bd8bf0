/*
 * Connects a pedestrian to the helpers shared with the police: Awake has them fill both handles,
 * and the first alert passes the controller to MakeAggressive.
 */
#include "game/population/civilian_attack.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "game/population/police_man.h"
#include "kit/character/ai_character.h"

namespace game {

void CivilianAttack::Awake() { TakeOfficerParts(*this, audioSource, aiController); }

void CivilianAttack::AlertPoliceMan() {
    // Later alerts stop here, so MakeAggressive runs at most once per component.
    if (isAlerted) return;
    MakeAggressive(aiController.Get());
    isAlerted = true;
}

using engine::TypeBuilder;
SKY_COMPONENT(CivilianAttack) {
    using T = CivilianAttack;
    b.Field("audioSource", &T::audioSource);
    b.Field("aiController", &T::aiController);
    b.Field("isAlerted", &T::isAlerted);
    b.Op("AlertPoliceMan", &T::AlertPoliceMan);
}

}  // namespace game
