/*
 * Passes item references on to an Inventory, directly or through a routine that waits first. Both
 * ways end in Put, which changes the inventory before it notifies its own listeners.
 */
#include "kit/character/item_manager.h"

namespace kit {

void ItemManager::Awake() { GetInventory(); }

// Looks again whenever the handle is empty, so the inventory can be assigned in the scene, found
// on this object or created on first use.
Inventory* ItemManager::GetInventory() {
    if (!inventory) {
        Inventory* own = GetComponent<Inventory>();
        inventory.Reset(own ? own : gameObject().AddComponent<Inventory>());
    }
    return inventory.Get();
}

void ItemManager::AddItem(ItemReference item, bool immediate) {
    if (immediate) {
        Put(item);
    } else {
        AddItemAfter(item, addItemDelay);
    }
}

void ItemManager::AddItemAfter(ItemReference item, float delay) {
    if (item.amount <= 0) return;
    ++pending_;
    StartRoutine(AddLater(item, delay));
}

engine::Routine ItemManager::AddLater(ItemReference item, float delay) {
    co_await engine::WaitForSeconds{delay};
    // The count drops before Put, so listeners reading PendingItems no longer see this item as
    // waiting.
    --pending_;
    Put(item);
}

void ItemManager::OnDisable() {
    pending_ = 0;  // the waiting adds stopped with the object
}

// Inventory's own change listeners run inside Add, hence before onAddItem and itemListeners.
void ItemManager::Put(const ItemReference& item) {
    if (item.amount <= 0) return;
    if (Inventory* inv = GetInventory()) inv->Add(item.id, item.amount);
    for (const engine::Binding& b : onAddItem) b.Invoke();
    itemListeners.Run(*this, item);
}

using engine::TypeBuilder;
SKY_COMPONENT(ItemManager) {
    b.Field("inventory", &ItemManager::inventory);
    b.Field("addItemDelay", &ItemManager::addItemDelay);
    b.Field("onAddItem", &ItemManager::onAddItem);
    b.Op("AddItemById", &ItemManager::AddItemById);
    b.Op("AddItemByIdDelayed", &ItemManager::AddItemByIdDelayed);
}

}  // namespace kit
