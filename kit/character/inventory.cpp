/*
 * Stores item counts as a small vector searched linearly by id, with one entry per id. Adding,
 * removing and clearing all report through Changed once the entries are up to date, so listeners
 * read the new counts.
 */
#include "kit/character/inventory.h"

#include <algorithm>

namespace kit {

void Inventory::Add(int id, int amount) {
    if (amount <= 0) return;
    auto it = std::find_if(items_.begin(), items_.end(), [id](const InventoryEntry& e) { return e.id == id; });
    if (it == items_.end()) {
        items_.push_back({id, amount});
    } else {
        it->amount += amount;
    }
    Changed(id, amount);
}

// Removing 5 from an entry of 3 takes 3, reports a change of -3 and returns 3; an unknown id
// returns 0 and notifies nobody.
int Inventory::Remove(int id, int amount) {
    if (amount <= 0) return 0;
    auto it = std::find_if(items_.begin(), items_.end(), [id](const InventoryEntry& e) { return e.id == id; });
    if (it == items_.end()) return 0;
    int taken = std::min(amount, it->amount);
    it->amount -= taken;
    if (it->amount == 0) items_.erase(it);
    Changed(id, -taken);
    return taken;
}

int Inventory::Count(int id) const {
    for (const InventoryEntry& e : items_)
        if (e.id == id) return e.amount;
    return 0;
}

int Inventory::Total() const {
    int n = 0;
    for (const InventoryEntry& e : items_) n += e.amount;
    return n;
}

void Inventory::Clear() {
    // The entries are moved out first, so listeners see an empty inventory and may add items
    // without disturbing the loop below.
    auto old = std::move(items_);
    items_.clear();
    for (const InventoryEntry& e : old) Changed(e.id, -e.amount);
}

void Inventory::Changed(int id, int change) {
    for (const engine::Binding& b : onChanged) b.Invoke();
    changeListeners.Run(*this, id, change);
}

using engine::TypeBuilder;
SKY_COMPONENT(Inventory) {
    b.Field("onChanged", &Inventory::onChanged);
    b.Op("AddOne", &Inventory::AddOne);
    b.Op("RemoveOne", &Inventory::RemoveOne);
    b.Op("Clear", &Inventory::Clear);
}

}  // namespace kit
