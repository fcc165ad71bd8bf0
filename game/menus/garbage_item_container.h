#pragma once
// A collectable item in the level: claiming it shows it on the collected-items panel and puts
// it into the player's inventory. Nothing stops a second claim; it shows and adds the item again.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "kit/character/item_manager.h"

namespace game {

class GarbageItemContainer : public engine::Component {
public:
    std::string itemSprite;
    std::string itemDiscription;
    std::string itemName;
    engine::Handle<kit::ItemManager> _VItemManager;
    // The item to add as [id, amount] (scene files have no records); amount 1 when left out.
    std::vector<int> _ItemRefenrce;
    bool isUsed = false;

    void UpdateReward();

    // The reference as the item manager takes it; empty (logged) when the scene's is malformed.
    std::optional<kit::ItemReference> ItemRefenrce() const;
};

}  // namespace game
