/*
 * Tracks every living Damageable in one static list and finds the nearest one on an object or up
 * its parent chain.
 */
#include "kit/character/damageable.h"

#include "engine/core/component.h"

namespace kit {

namespace {
std::vector<Damageable*>& Registry() {
    static std::vector<Damageable*> all;
    return all;
}
}  // namespace

Damageable::Damageable() {
    slot_ = Registry().size();
    Registry().push_back(this);
}

Damageable::Damageable(const Damageable&) : Damageable() {}

// The last entry moves into the freed slot and takes over its index, so removal needs no search
// but the list's order changes.
Damageable::~Damageable() {
    auto& all = Registry();
    all[slot_] = all.back();
    all[slot_]->slot_ = slot_;
    all.pop_back();
}

const std::vector<Damageable*>& Damageable::All() { return Registry(); }

Damageable* FindDamageable(engine::GameObject& object) {
    for (engine::GameObject* o = &object; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* d = ComponentCast<Damageable>(c.get()); d && !c->IsDestroyed()) return d;
    return nullptr;
}

}  // namespace kit
