#pragma once
// A bin or a heap worth searching in a scavenging day. Its action area calls Search: the first
// search claims the item of the GarbageItemContainer beside it (shown on the collected-items
// panel), gives back `food` health and counts for the day; later searches find nothing.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class ScavengingDay;

class ScavengeSpot : public engine::Component {
public:
    float food = 0;          // health the find gives back (0: not food)
    bool valuable = false;   // the find offers the reward slider for a bonus
    engine::Handle<ScavengingDay> scavengingDay;     // empty: the scene's one
    engine::Handle<engine::GameObject> searchedLook; // shown once searched (an open lid, a flattened heap)
    bool searched = false;

    void Search();
};

}  // namespace game
