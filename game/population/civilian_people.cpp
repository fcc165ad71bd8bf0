#include "game/population/civilian_people.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "kit/character/ai_character.h"
#include "kit/character/third_person_controller.h"

namespace game {

// The scream is found and read with the scene, not in the frame the first civilian is scared;
// the calming check (which starts its next round before it ends) has its room too.
void CivilianPeople::OnLoaded() {
    if (!screamingClip.empty()) engine::Audio::LoadClip(screamingClip);
    ReserveRoutines(2);
}

void CivilianPeople::Start() {
    aiContoller.Reset(GetComponent<kit::AICharacter>());
    if (!aiContoller) engine::Log::Error("Vector AI Controller is not attach to this object ");
    audio_Source.Reset(GetComponent<engine::AudioSource>());
    if (!audio_Source) engine::Log::Error("AI Agent Doesnot have any AudioSource");
    playerController.Reset(engine::FindObjectOfType<kit::ThirdPersonController>());
    if (!playerController) engine::Log::Error("There is no Player Controller");
}

void CivilianPeople::CivilianStart_Running() {
    auto who = [&] { return "CivilianPeople on '" + gameObject().Path() + "'"; };  // for errors only
    if (!audio_Source)
        engine::Log::Error(who() + " has no audio_Source to scream with");
    else if (screamingClip.empty())
        engine::Log::Error(who() + " has no screamingClip");
    else
        audio_Source->PlayOneShot(screamingClip);

    if (aiContoller) aiContoller->patrolSpeed = kRunningSpeed;
    StartRoutine(MakeCivilian_Clam());
}

engine::Routine CivilianPeople::MakeCivilian_Clam() {
    co_await engine::WaitForSeconds{kCalmCheckSeconds};
    // Both were reported at start-up; with either missing there is nothing to measure.
    if (!aiContoller || !playerController) co_return;
    float distance = engine::Distance(transform().position(), playerController->transform().position());
    if (distance > aiContoller->distanceToLoseTarget) {
        engine::Log::Info("civilian is Calm Down");
        aiContoller->patrolSpeed = kCalmSpeed;
    } else {
        StartRoutine(MakeCivilian_Clam());
    }
}

using engine::TypeBuilder;
SKY_COMPONENT(CivilianPeople) {
    using T = CivilianPeople;
    b.Enum("civilianGender", &T::civilianGender, {"Male", "Female", "Police", "Don", "Fighter"});
    b.Field("aiContoller", &T::aiContoller);
    b.Field("playerController", &T::playerController);
    b.Field("audio_Source", &T::audio_Source);
    b.Field("screamingClip", &T::screamingClip);
    b.Op("CivilianStart_Running", &T::CivilianStart_Running);
}

}  // namespace game
