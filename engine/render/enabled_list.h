#pragma once
// Internal: the enabled components of one type, with constant-time add and swap-remove.
#include <cstddef>
#include <vector>

namespace engine {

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
