// The physics layer setup: exactly the detector layer's three pairs stop colliding, from the
// first frame and for the rest of the run, and a detector zone then hears only the car.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/cameras/car_detector.h"
#include "tests/support/test_world.h"

using engine::Physics;

namespace {

struct Heard : engine::Component {
    std::vector<std::string> names;
    void OnTriggerEnter(engine::Collider& other) override { names.push_back(other.gameObject().name); }
};

struct LayerSetupTest : ::testing::Test {
    bool before[32][32];
    std::unique_ptr<test::TestWorld> t;

    // The matrix is process-wide: start from the listed pairs colliding, put everything back after.
    void SetUp() override {
        for (int b : {17, 9, 8}) Physics::IgnoreLayerCollision(16, b, false);
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) before[a][b] = Physics::GetIgnoreLayerCollision(a, b);
        t = std::make_unique<test::TestWorld>("cameras_layers");
    }
    void TearDown() override {
        t.reset();
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, before[a][b]);
    }
};

TEST_F(LayerSetupTest, OnStartExactlyTheDetectorsPairsAreIgnoredForTheRestOfTheRun) {
    const std::set<std::pair<int, int>> listed = {{16, 17}, {17, 16}, {16, 9}, {9, 16}, {16, 8}, {8, 16}};
    auto expectMatrix = [&] {
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) {
                bool want = before[a][b] || listed.count({a, b});
                ASSERT_EQ(Physics::GetIgnoreLayerCollision(a, b), want) << a << " / " << b;
            }
    };
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(16, 8));  // nothing before the first frame
    t->Frames(1);
    expectMatrix();
    engine::Destroy(t->Find("Detector"));
    t->Frames(2);
    expectMatrix();
}

TEST_F(LayerSetupTest, ADetectorZoneThenHearsTheCarButNotThePlayerOrAWalker) {
    auto* heard = t->Find("Detector")->AddComponent<Heard>();
    t->Frames(1);
    for (const char* body : {"Player", "Walker", "Car"}) t->Find(body)->transform().SetLocalPosition({0, 0, 0});
    t->Frames(5);
    EXPECT_EQ(heard->names, std::vector<std::string>{"Car"});
}

}  // namespace
