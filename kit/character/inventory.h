#pragma once
// What a character carries: item ids with counts, in the order first picked up.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "kit/character/step_list.h"

namespace kit {

struct InventoryEntry {
    int id = 0;
    int amount = 0;
};

class Inventory : public engine::Component {
public:
    std::vector<engine::Binding> onChanged;
    StepList<Inventory&, int /*id*/, int /*change*/> changeListeners;

    void Add(int id, int amount = 1);  // amounts of 0 or less change nothing
    // Takes up to `amount`; returns how many were taken. An emptied entry is dropped.
    int Remove(int id, int amount = 1);
    int Count(int id) const;
    int Total() const;
    void Clear();
    const std::vector<InventoryEntry>& Items() const { return items_; }

    // Operations for scene events.
    void AddOne(int id) { Add(id, 1); }
    void RemoveOne(int id) { Remove(id, 1); }

private:
    void Changed(int id, int change);
    std::vector<InventoryEntry> items_;
};

}  // namespace kit
