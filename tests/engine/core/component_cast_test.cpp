#include <gtest/gtest.h>

#include <utility>

#include "engine/core/component_cast.h"
#include "engine/core/world.h"

namespace {
struct Hittable {
    virtual ~Hittable() = default;
    int hits = 0;
};
struct Plain : engine::Component {};
struct Crate : engine::Component, Hittable {};  // the interface sits at a non-zero offset
struct HeavyCrate : Crate {};
struct Marker {  // an interface every crate lacks
    virtual ~Marker() = default;
};
template <int N>
struct Filler : engine::Component {};
}  // namespace

// The cached answer must match dynamic_cast on the first call and on every later one, for exact
// types, bases, cross-casts into an interface, and misses.
TEST(ComponentCast, AgreesWithDynamicCastOnRepeatedLookups) {
    Plain plain;
    Crate crate;
    HeavyCrate heavy;
    engine::Component* all[] = {&plain, &crate, &heavy};
    for (int round = 0; round < 3; ++round) {
        for (engine::Component* c : all) {
            EXPECT_EQ(engine::ComponentCast<Crate>(c), dynamic_cast<Crate*>(c));
            EXPECT_EQ(engine::ComponentCast<HeavyCrate>(c), dynamic_cast<HeavyCrate*>(c));
            EXPECT_EQ(engine::ComponentCast<Hittable>(c), dynamic_cast<Hittable*>(c));
            EXPECT_EQ(engine::ComponentCast<Marker>(c), nullptr);
            const engine::Component* cc = c;
            EXPECT_EQ(engine::ComponentCast<const Hittable>(cc), dynamic_cast<const Hittable*>(cc));
        }
    }
    EXPECT_NE(static_cast<void*>(engine::ComponentCast<Hittable>(&heavy)), static_cast<void*>(&heavy));
    EXPECT_EQ(engine::ComponentCast<Crate>(static_cast<engine::Component*>(nullptr)), nullptr);
}

// Many component types looked up as the same target share one small table: entries that evict
// each other must still give each type its own answer.
TEST(ComponentCast, ManyTypesSharingTheTableStayDistinct) {
    engine::World world;
    engine::GameObject* o = world.CreateObject("box");
    [&]<int... I>(std::integer_sequence<int, I...>) { (o->AddComponent<Filler<I>>(), ...); }
    (std::make_integer_sequence<int, 79>{});
    auto* last = o->AddComponent<Filler<79>>();
    auto* crate = o->AddComponent<HeavyCrate>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(o->GetComponent<Hittable>(), static_cast<Hittable*>(crate));
        EXPECT_EQ(o->GetComponent<Crate>(), crate);
        EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
        EXPECT_EQ(o->GetComponent<Filler<79>>(), last);
        EXPECT_EQ(o->GetComponent<Filler<3>>()->gameObject().name, "box");
    }
}
