#include "engine/anim/anim_system.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/core/time.h"

namespace engine::animdetail {

AnimSystem& AnimSystem::For(World& world) {
    // Systems are not owned by the world, so the ones made here live in this table. A dying
    // world delivers OnDestroy to every member (so its system empties) and then lets go of
    // its systems; an empty system without a world is safe to drop.
    static std::unordered_map<World*, std::unique_ptr<AnimSystem>> systems;
    // The last one asked for, without the table: a crowd asks many times a frame. Entries go
    // only below, which forgets it first.
    static AnimSystem* last = nullptr;
    if (last && last->world() == &world) return *last;
    last = nullptr;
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
    last = slot.get();
    return *slot;
}

void AnimSystem::Remove(Stepped* member) {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.stepped == member; });
    if (it == members_.end()) return;
    if (stepping_)
        it->stepped = nullptr;
    else
        members_.erase(it);
}

void AnimSystem::Wake(Stepped* member) {
    for (Member& m : members_)
        if (m.stepped == member) m.skip = 0, m.saved = 0;
}

void AnimSystem::OnPostUpdate() {
    stepping_ = true;
    const float dt = Time::deltaTime;
    // Members added by an event during this pass start stepping next frame.
    const size_t n = members_.size();
    for (size_t i = 0; i < n; ++i) {
        Member& m = members_[i];
        if (m.skip > 0) {
            --m.skip;
            m.saved += dt;
            continue;
        }
        if (!m.stepped) continue;
        const float step = m.saved + dt;
        m.saved = 0;
        // By index after the call: a member's event may add members (the list may move).
        unsigned skip = m.stepped->StepAnimation(step);
        members_[i].skip = skip;
    }
    stepping_ = false;
    members_.erase(std::remove_if(members_.begin(), members_.end(), [](const Member& m) { return !m.stepped; }),
                   members_.end());
}

void AnimSystem::SetViews(const AnimView* views, size_t count) {
    viewCount_ = std::min(count, kMaxAnimViews);
    for (size_t i = 0; i < viewCount_; ++i) {
        views_[i] = views[i];
        float half = views[i].halfAngle;
        cones_[i] = {half >= 180, std::cos(half * kDeg2Rad), std::sin(half * kDeg2Rad)};
    }
}

float AnimSystem::SeenFrom(Vec3 centre, float radius, float* nearestEye) const {
    if (nearestEye) {
        float e2 = viewCount_ ? 1e30f : 0.f;
        for (size_t i = 0; i < viewCount_; ++i) e2 = std::min(e2, (centre - views_[i].eye).SqrLength());
        *nearestEye = std::sqrt(e2);
    }
    if (viewCount_ == 0) return 0;
    float nearest = -1;
    for (size_t i = 0; i < viewCount_; ++i) {
        const AnimView& v = views_[i];
        const Cone& c = cones_[i];
        Vec3 to = centre - v.eye;
        float d2 = to.SqrLength();
        float reach = v.farDistance + radius;
        if (d2 > reach * reach) continue;
        float d = std::sqrt(d2);
        if (nearest >= 0 && d >= nearest) continue;
        if (d2 <= radius * radius || c.all) {
            nearest = d;
            continue;
        }
        // The sphere widens the cone by the angle it spans from the eye, delta:
        // cos(angle to it) >= cos(half + delta), without an inverse cosine a body.
        float sinDelta = radius / d, cosDelta = std::sqrt(1 - sinDelta * sinDelta);
        bool wraps = c.cosHalf <= 0 && sinDelta >= c.sinHalf;  // the widened cone wraps round
        float limit = c.cosHalf * cosDelta - c.sinHalf * sinDelta;
        if (wraps || Dot(to, v.forward) >= limit * d) nearest = d;
    }
    return nearest;
}

}  // namespace engine::animdetail

namespace engine {

void SetAnimViews(World& world, const AnimView* views, size_t count) {
    animdetail::AnimSystem::For(world).SetViews(views, count);
}

bool AnimSeen(World& world, Vec3 centre, float radius) { return animdetail::AnimSystem::For(world).Seen(centre, radius); }

}  // namespace engine
