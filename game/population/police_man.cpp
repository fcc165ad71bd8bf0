/*
 * Turns an officer hostile once and takes it out of the police register. Awake looks up the parts
 * that an alert needs, and the alert changes the AI settings and asks the gameplay script for a
 * star. Removal relies on indexNumber, which PoliceContainer keeps equal to the officer's slot,
 * and then hands over to the container's search, which may alert another officer.
 */
#include "game/population/police_man.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_script.h"
#include "game/population/police_container.h"
#include "kit/character/ai_character.h"

namespace game {

void TakeOfficerParts(engine::Component& self, engine::Handle<engine::AudioSource>& audio,
                      engine::Handle<kit::AICharacter>& ai) {
    // A missing part is logged and its handle stays empty; MakeAggressive accepts a null
    // controller, so an officer without AI can still be alerted.
    audio.Reset(self.GetComponent<engine::AudioSource>());
    if (!audio) engine::Log::Error("There is no AudioSource Attach to PoliceMan");
    ai.Reset(self.GetComponent<kit::AICharacter>());
    if (!ai) engine::Log::Error("There is no AI Contoller Attach to PoliceMan");
}

void MakeAggressive(kit::AICharacter* ai) {
    if (!ai) return;
    // The losing distance goes up with the detection distances, so a target noticed at 150 is not
    // already beyond it.
    ai->minDetectDistance = PoliceMan::kAlertedDistance;
    ai->maxDetectDistance = PoliceMan::kAlertedDistance;
    ai->distanceToLoseTarget = PoliceMan::kAlertedDistance;
    ai->aggressiveAtFirstSight = true;
}

void PoliceMan::Awake() { TakeOfficerParts(*this, audioSource, aiController); }

void PoliceMan::AlertPoliceMan() {
    if (isAlerted) return;
    engine::Log::Info("Älerted Police Man Index is: " + std::to_string(indexNumber));
    MakeAggressive(aiController.Get());
    // Set whether or not a star can be lit below: a missing gameplay script costs the star, and a
    // repeated alert does not try again.
    isAlerted = true;
    GameManager* gm = GameManager::Instence.Get();
    if (gm && gm->_gamePlayScript)
        gm->_gamePlayScript->ActicePoliceStars();
    else
        engine::Log::Warning("PoliceMan '" + gameObject().name + "': no gameplay controller in the registry to light a star");
}

void PoliceMan::RemoveThisPoliceMan() {
    engine::Log::Info("My index is: " + std::to_string(indexNumber));
    GameManager* gm = GameManager::Instence.Get();
    PoliceContainer* reg = gm ? gm->_policeContainerScript.Get() : nullptr;
    if (!reg) {
        engine::Log::Warning("PoliceMan '" + gameObject().name + "': no police register in the registry");
        return;
    }
    // A stale or unlisted index would take another officer out instead of this one.
    const auto& list = reg->policeMen;
    // The range test has to come first, because it guards the list access: index 3 in a list of
    // three goes to the error branch without being read.
    if (indexNumber >= 0 && indexNumber < int(list.size()) && list[size_t(indexNumber)] == this)
        reg->Remove_PoliceMan_FromList(indexNumber);
    else
        engine::Log::Error("PoliceMan '" + gameObject().name + "' is not in the police register at " +
                           std::to_string(indexNumber) + "; nobody is removed");
    // The search runs even if nobody was removed. The container ignores it while the hold of an
    // earlier search lasts.
    reg->FindNearestPoliceMan();
}

using engine::TypeBuilder;
SKY_COMPONENT(PoliceMan) {
    using T = PoliceMan;
    b.Field("audioSource", &T::audioSource);
    b.Field("aiController", &T::aiController);
    b.Field("indexNumber", &T::indexNumber);
    b.Field("isAlerted", &T::isAlerted);
    b.Op("AlertPoliceMan", &T::AlertPoliceMan);
    b.Op("RemoveThisPoliceMan", &T::RemoveThisPoliceMan);
}

}  // namespace game
