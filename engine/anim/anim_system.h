#pragma once
// Internal: steps every Animation and Animator of a world once a frame, after Update and the
// routines and before LateUpdate, so followers and cameras see this frame's pose. Each world
// gets its own, installed by the first animation component that wakes up in it.
#include <vector>

#include "engine/core/world.h"

namespace engine::animdetail {

class Stepped {
public:
    virtual ~Stepped() = default;
    virtual void StepAnimation(float deltaTime) = 0;
};

class AnimSystem final : public System {
public:
    static AnimSystem& For(World& world);
    void Add(Stepped* member) { members_.push_back(member); }
    void Remove(Stepped* member);
    void OnPostUpdate() override;

private:
    std::vector<Stepped*> members_;  // wake-up order; holes while a step is running
    bool stepping_ = false;
};

}  // namespace engine::animdetail
