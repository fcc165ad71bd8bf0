/*
 * Turns the first search of a spot into one find: the item container beside it updates its reward,
 * then the day is told, which counts the find and handles its food and bonus.
 */
#include "game/scavenging/scavenge_spot.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/menus/garbage_item_container.h"
#include "game/scavenging/scavenging_day.h"

namespace game {

void ScavengeSpot::Search() {
    if (searched) return;
    // Set before Found runs: Found re-aims the distance readout, which passes over searched spots.
    searched = true;
    if (searchedLook) searchedLook->SetActive(true);
    if (auto* item = GetComponent<GarbageItemContainer>()) item->UpdateReward();
    else engine::Log::Error("ScavengeSpot on " + gameObject().Path() + ": no GarbageItemContainer; nothing to claim");
    // An unset handle falls back to a lookup in the scene.
    ScavengingDay* day = scavengingDay ? scavengingDay.Get() : engine::FindObjectOfType<ScavengingDay>();
    if (day) day->Found(*this);
    else engine::Log::Error("ScavengeSpot on " + gameObject().Path() + ": no ScavengingDay in the scene; the find counts for nothing");
}

using engine::TypeBuilder;
SKY_COMPONENT(ScavengeSpot) {
    b.Field("food", &ScavengeSpot::food);
    b.Field("valuable", &ScavengeSpot::valuable);
    b.Field("scavengingDay", &ScavengeSpot::scavengingDay);
    b.Field("searchedLook", &ScavengeSpot::searchedLook);
    b.Field("searched", &ScavengeSpot::searched);
    b.Op("Search", &ScavengeSpot::Search);
}

}  // namespace game
