#pragma once
// Puts items into a character's inventory, at once or after a short delay (the time a pick-up
// animation takes). An item reference names the item and how many to add.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "kit/character/inventory.h"
#include "kit/character/step_list.h"

namespace kit {

struct ItemReference {
    int id = 0;
    int amount = 1;
};

class ItemManager : public engine::Component {
public:
    engine::Handle<Inventory> inventory;  // empty: the one on this object (added when missing)
    float addItemDelay = 0.5f;            // seconds of game time when an item is not added at once
    std::vector<engine::Binding> onAddItem;
    StepList<ItemManager&, ItemReference> itemListeners;  // after each item has gone in

    // Adds the referenced item now, or after addItemDelay.
    void AddItem(ItemReference item, bool immediate = true);
    void AddItemAfter(ItemReference item, float delay);
    int PendingItems() const { return pending_; }

    // Operations for scene events: one of the item with that id.
    void AddItemById(int id) { AddItem(ItemReference{id, 1}, true); }
    void AddItemByIdDelayed(int id) { AddItem(ItemReference{id, 1}, false); }

    Inventory* GetInventory();
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine AddLater(ItemReference item, float delay);
    void Put(const ItemReference& item);
    int pending_ = 0;
};

}  // namespace kit
