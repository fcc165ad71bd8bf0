/*
 * Searches an object and its descendants for components of a type, depth first with parents ahead
 * of their children; one search stops at the first hit, the other gathers them all.
 */
#pragma once
// Template members of GameObject that need Component to be complete.
#include "engine/core/component.h"

namespace engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An object not yet adopted has activeInHierarchy_ false whatever its switch says, so live_
    // keeps it searchable.
    if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* c : children_)
        if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!includeInactive && o->live_ && !o->activeInHierarchy_) continue;
        for (auto& c : o->components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !o->IsDoomed(c.get())) out.push_back(t);
        // Pushed in reverse, so that the first child is popped first.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

}  // namespace engine
