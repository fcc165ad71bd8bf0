/*
 * Numbers the listed officers by position and alerts the one closest to the player in a straight
 * line. An officer's indexNumber mirrors its slot, so the numbers are written at start and again
 * after a removal. A search raises isCalled and starts a routine that lowers it after
 * kSearchHoldSeconds; searches asked for in between do nothing. PoliceMan::RemoveThisPoliceMan
 * calls the removal first and the search second, so a departed officer cannot be chosen again.
 */
#include "game/population/police_container.h"

#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/population/police_man.h"

namespace game {

void PoliceContainer::Start() { AssignPoliceMan_AIndex(); }

void PoliceContainer::AssignPoliceMan_AIndex() {
    // A slot whose officer is gone gets no number but still counts: with A, an empty slot and C,
    // officer C gets 2, its real position.
    for (size_t i = 0; i < policeMen.size(); ++i)
        if (PoliceMan* officer = policeMen[i].Get()) officer->indexNumber = int(i);
}

void PoliceContainer::FindNearestPoliceMan() {
    engine::Log::Info("outter");
    if (isCalled) return;
    engine::Log::Info("Inner");
    isCalled = true;
    // The hold begins before the player is looked up, so a search that finds no tpsControler uses
    // it up too.
    StartRoutine(FalseCalled());

    engine::GameObject* player = tpsControler.Get();
    if (!player) {
        engine::Log::Error("PoliceContainer on '" + gameObject().Path() + "' has no tpsControler to measure from");
        return;
    }
    const engine::Vec3 from = player->transform().position();
    float best = std::numeric_limits<float>::infinity();
    PoliceMan* chosen = nullptr;
    for (size_t i = 0; i < policeMen.size(); ++i) {
        PoliceMan* officer = policeMen[i].Get();
        if (!officer) continue;  // destroyed with its object
        float d = engine::Distance(officer->transform().position(), from);
        if (d < best) {  // a tie keeps the earlier officer
            best = d;
            chosen = officer;
            selectedPolice_Index = int(i);
        }
    }
    // With no live officer in the list, selectedPolice_Index keeps the value of the previous
    // search.
    if (!chosen) return;
    chosen->AlertPoliceMan();
    engine::Log::Info("Next Police Man: " + chosen->gameObject().name);
}

void PoliceContainer::Remove_PoliceMan_FromList(int y) {
    if (y < 0 || y >= int(policeMen.size())) {
        engine::Log::Error("PoliceContainer: no officer at " + std::to_string(y) + " (the list holds " +
                           std::to_string(policeMen.size()) + ")");
        return;
    }
    PoliceMan* officer = policeMen[size_t(y)].Get();
    engine::Log::Info("i: " + std::to_string(y) + "Deleted Police Officer: " +
                      (officer ? officer->gameObject().name : std::string("<destroyed>")));
    policeMen.erase(policeMen.begin() + y);
    // Erasing slot 1 of three moves the officer numbered 2 into slot 1; without renumbering, its
    // own later removal would fail the register check.
    AssignPoliceMan_AIndex();
}

engine::Routine PoliceContainer::FalseCalled() {
    co_await engine::WaitForSeconds{kSearchHoldSeconds};
    isCalled = false;
}

using engine::TypeBuilder;
SKY_COMPONENT(PoliceContainer) {
    using T = PoliceContainer;
    b.Field("tpsControler", &T::tpsControler);
    b.Field("policeMen", &T::policeMen);
    b.Field("isCalled", &T::isCalled);
    b.Field("selectedPolice_Index", &T::selectedPolice_Index);
    b.Op("AssignPoliceMan_AIndex", &T::AssignPoliceMan_AIndex);
    b.Op("FindNearestPoliceMan", &T::FindNearestPoliceMan);
    b.Op("Remove_PoliceMan_FromList", &T::Remove_PoliceMan_FromList);
}

}  // namespace game
