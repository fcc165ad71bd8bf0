#pragma once
// Game tests boot fixture scenes in a TestWorld; the game's process-wide state (flags, the
// registry slot, the ads layer and service) is put back to program start around each test.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/test_world.h"

namespace test {

void ResetGameState();

struct GameTest : ::testing::Test {
    std::unique_ptr<TestWorld> t;
    void SetUp() override { ResetGameState(); }
    void TearDown() override {
        t.reset();
        ResetGameState();
    }
};

}  // namespace test
