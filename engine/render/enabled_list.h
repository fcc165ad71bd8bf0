#pragma once
// Internal: the enabled components of one type, with constant-time add and swap-remove.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// Counts the components of a type that exist (`live`, kept beside its list): as each is built
// (with the scene) the list gets room for all of them, so enabling one mid-game allocates nothing.
template <class T>
void EnabledBuilt(std::vector<T*>& list, size_t& live) {
    if (list.capacity() < ++live) list.reserve(std::max(live, 2 * list.capacity()));
}

template <class T>
void EnabledAdd(std::vector<T*>& list, T* item, size_t& slot) {
    slot = list.size();
    list.push_back(item);
}

template <class T>
void EnabledRemove(std::vector<T*>& list, T* item, size_t& slot, size_t T::* slotField) {
    if (slot < list.size() && list[slot] == item) {
        list[slot] = list.back();
        list[slot]->*slotField = slot;
        list.pop_back();
    }
}

}  // namespace engine
