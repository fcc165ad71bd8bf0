#pragma once
// The components of some types in a world, found once and kept as handles: looked for again
// only when a component has joined a world since, so asking every frame costs a few handle
// reads instead of a walk of the whole city. Destroyed ones read as empty and are skipped;
// a scene loaded anew or another world brings a fresh walk. World order is kept.
#include <vector>

#include "engine/core/component_cast.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace kit {

template <class... Types>
class ComponentsOf {
public:
    // Calls `f` with each live one (any activity), in the order the world holds them.
    template <class F>
    void ForEach(const engine::World& world, F f) {
        Refresh(world);
        for (const engine::Handle<engine::Component>& h : found_)
            if (engine::Component* c = h.Get(); c && !c->IsDestroyed()) f(c);
    }

private:
    void Refresh(const engine::World& world) {
        if (&world == world_ && seen_ == engine::World::ComponentsAdded()) return;
        world_ = &world;
        seen_ = engine::World::ComponentsAdded();
        found_.clear();
        for (engine::Component* c : world.AllComponents())
            if (c && !c->IsDestroyed() && (... || (engine::ComponentCast<Types>(c) != nullptr))) found_.emplace_back(c);
    }

    const engine::World* world_ = nullptr;
    unsigned long long seen_ = 0;
    std::vector<engine::Handle<engine::Component>> found_;
};

}  // namespace kit
