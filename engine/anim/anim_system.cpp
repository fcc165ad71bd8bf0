#include "engine/anim/anim_system.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/core/time.h"

namespace engine::animdetail {

AnimSystem& AnimSystem::For(World& world) {
    // Systems are not owned by the world, so the ones made here live in this table. A dying
    // world delivers OnDestroy to every member (so its system empties) and then lets go of
    // its systems; an empty system without a world is safe to drop.
    static std::unordered_map<World*, std::unique_ptr<AnimSystem>> systems;
    auto& slot = systems[&world];
    if (slot && slot->world() != &world) {
        if (slot->members_.empty())
            slot.reset();  // left by an earlier world at the same address
        else
            world.AddSystem(slot.get());  // someone took it out; its members still count on it
    }
    if (!slot) {
        for (auto it = systems.begin(); it != systems.end();)
            it = (it->second && !it->second->world() && it->second->members_.empty()) ? systems.erase(it) : ++it;
        slot = std::make_unique<AnimSystem>();  // erasing other entries leaves `slot` valid
        world.AddSystem(slot.get());
    }
    return *slot;
}

void AnimSystem::Remove(Stepped* member) {
    auto it = std::find(members_.begin(), members_.end(), member);
    if (it == members_.end()) return;
    if (stepping_)
        *it = nullptr;
    else
        members_.erase(it);
}

void AnimSystem::OnPostUpdate() {
    stepping_ = true;
    const float dt = Time::deltaTime;
    // Members added by an event during this pass start stepping next frame.
    const size_t n = members_.size();
    for (size_t i = 0; i < n; ++i)
        if (Stepped* m = members_[i]) m->StepAnimation(dt);
    stepping_ = false;
    members_.erase(std::remove(members_.begin(), members_.end(), nullptr), members_.end());
}

}  // namespace engine::animdetail
