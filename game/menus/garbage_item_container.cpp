#include "game/menus/garbage_item_container.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/core/game_manager.h"
#include "game/menus/garbage_items_ui.h"

namespace game {

using engine::Log;

std::optional<kit::ItemReference> GarbageItemContainer::ItemRefenrce() const {
    if (_ItemRefenrce.empty() || _ItemRefenrce.size() > 2) {
        Log::Error("GarbageItemContainer on " + gameObject().Path() + ": _ItemRefenrce must be [id] or [id, amount], has " +
                   std::to_string(_ItemRefenrce.size()) + " entries; no item added");
        return std::nullopt;
    }
    return kit::ItemReference{_ItemRefenrce[0], _ItemRefenrce.size() == 2 ? _ItemRefenrce[1] : 1};
}

void GarbageItemContainer::UpdateReward() {
    GameManager* registry = GameManager::Instence.Get();
    if (registry && registry->_garbageItemUIScript) {
        registry->_garbageItemUIScript->UpdateItems_OnUI(itemSprite, itemDiscription, itemName);
    } else {
        Log::Error("GarbageItemContainer on " + gameObject().Path() +
                   (registry ? ": the registry's _garbageItemUIScript is not set" : ": no gameplay registry") +
                   "; the item is not shown");
    }
    if (!_VItemManager) {
        Log::Error("GarbageItemContainer on " + gameObject().Path() + ": _VItemManager is not set; no item added");
    } else if (auto item = ItemRefenrce()) {
        _VItemManager->AddItem(*item, true);
    }
    isUsed = true;
}

using engine::TypeBuilder;
SKY_COMPONENT(GarbageItemContainer) {
    b.Field("itemSprite", &GarbageItemContainer::itemSprite);
    b.Field("itemDiscription", &GarbageItemContainer::itemDiscription);
    b.Field("itemName", &GarbageItemContainer::itemName);
    b.Field("_VItemManager", &GarbageItemContainer::_VItemManager);
    b.Field("_ItemRefenrce", &GarbageItemContainer::_ItemRefenrce);
    b.Field("isUsed", &GarbageItemContainer::isUsed);
    b.Op("UpdateReward", &GarbageItemContainer::UpdateReward);
}

}  // namespace game
