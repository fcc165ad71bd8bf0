#pragma once
// The gameplay fixture scene (tests/data/scenes/gameplay_fixture.json) booted for one level,
// with the game's statics reset and the device clock pinned.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/platform/application.h"
#include "engine/platform/device_clock.h"
#include "game/ads/adverto_manager.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_script.h"
#include "kit/ads/ads_service.h"
#include "tests/game/support/game_test.h"
#include "tests/support/test_world.h"

namespace test {

class GameplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetGameState();
        engine::Application::ResetQuit();
        engine::DeviceClock::Pin(engine::TimeOfDay{7, 5, 9});
    }
    void TearDown() override {
        engine::DeviceClock::Pin(std::nullopt);
        engine::Application::ResetQuit();
        kit::AdsService::Reset();
        game::AdvertoManager::ResetForTests();
        game::GameConstants::ResetForTests();
    }

    // The scene loaded for `level`; its first frame has not run yet.
    static std::unique_ptr<TestWorld> Boot(int level) {
        game::GameConstants::levelNo = level;
        game::GameManager::Instence.Reset();
        kit::AdsService::Reset();  // a table of levels boots one world after another
        game::AdvertoManager::ResetForTests();
        return std::make_unique<TestWorld>("gameplay_fixture");
    }
    // Through the wake-up: the objective dialog is up.
    static void ToObjective(TestWorld& t) { t.Seconds(4.1f); }
    // Booted, woken and confirmed: the level is being played.
    static std::unique_ptr<TestWorld> Started(int level) {
        auto t = Boot(level);
        ToObjective(*t);
        EXPECT_TRUE(t->Click("Canvas/ObjectiveDialog/Ok"));
        return t;
    }
    // The pause button, and the close button of the interstitial it shows.
    static void Pause(TestWorld& t) {
        EXPECT_TRUE(t.Click("Canvas/PauseButton"));
        if (kit::AdsService::Showing().kind != kit::AdsService::ShowKind::None) {
            kit::AdsService::CloseAd();
            t.Frames(1);
        }
    }
    static game::GamePlayScript* Play(TestWorld& t) {
        return t.Find("GamePlay")->GetComponent<game::GamePlayScript>();
    }
    // Degrees about the world up, 0 along +Z, in [0, 360).
    static float FacingYaw(const engine::Transform& tr) {
        engine::Vec3 f = tr.forward();
        float yaw = std::atan2(f.x, f.z) * engine::kRad2Deg;
        return yaw < 0 ? yaw + 360 : yaw;
    }
    // The ads layer's requests so far, as it logs them.
    static std::vector<std::string> AdRequests(TestWorld& t) {
        const std::string prefix = "ads request: ";
        std::vector<std::string> out;
        for (const engine::LogLine& l : t.log().Lines())
            if (l.text.rfind(prefix, 0) == 0 && l.text.find("Register") == std::string::npos &&
                l.text.find("InitializeSdk") == std::string::npos)
                out.push_back(l.text.substr(prefix.size()));
        return out;
    }
};

}  // namespace test
