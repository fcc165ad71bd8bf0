#include "kit/character/damageable.h"

#include "engine/core/component.h"

namespace kit {

Damageable* FindDamageable(engine::GameObject& object) {
    for (engine::GameObject* o = &object; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* d = ComponentCast<Damageable>(c.get()); d && !c->IsDestroyed()) return d;
    return nullptr;
}

}  // namespace kit
