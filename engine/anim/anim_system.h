#pragma once
// Internal: steps every Animation and Animator of a world once a frame, after Update and the
// routines and before LateUpdate, so followers and cameras see this frame's pose. Each world
// gets its own, installed by the first animation component that wakes up in it.
#include <array>
#include <vector>

#include "engine/anim/anim_view.h"
#include "engine/core/world.h"

namespace engine::animdetail {

class Stepped {
public:
    virtual ~Stepped() = default;
    // Returns how many of the next frames it need not be called on: the system keeps their
    // time and hands it over with the call after them, without touching the member meanwhile
    // (most of a crowd is unseen, and looked at only a few times a second).
    virtual unsigned StepAnimation(float deltaTime) = 0;
};

class AnimSystem final : public System {
public:
    static AnimSystem& For(World& world);
    void Add(Stepped* member) { members_.push_back({member}); }
    size_t Count() const { return members_.size(); }
    void Remove(Stepped* member);
    // Called on the next frame, the time it skipped so far dropped (it was switched off).
    void Wake(Stepped* member);
    void OnPostUpdate() override;

    void SetViews(const AnimView* views, size_t count);
    bool Seen(Vec3 centre, float radius) const { return SeenFrom(centre, radius) >= 0; }
    // Distance from the nearest view that sees the sphere, -1 for none; 0 without views.
    // `nearestEye`, when given, gets the distance to the nearest eye, seen or not (0 without).
    float SeenFrom(Vec3 centre, float radius, float* nearestEye = nullptr) const;

private:
    struct Cone {
        bool all = true;
        float cosHalf = -1, sinHalf = 0;
    };
    std::array<AnimView, kMaxAnimViews> views_{};
    std::array<Cone, kMaxAnimViews> cones_{};
    size_t viewCount_ = 0;
    struct Member {
        Stepped* stepped;
        unsigned skip = 0;  // frames still to pass it by
        float saved = 0;    // seconds of those frames passed by so far
    };
    std::vector<Member> members_;  // wake-up order; holes while a step is running
    bool stepping_ = false;
};

}  // namespace engine::animdetail
