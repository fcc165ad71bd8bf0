#pragma once
// Shared by the ads placement tests: a fresh ads service with quick loads and shows, the game's
// statics reset, and the requests the game sent read back from the debug log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/ads/adverto_manager.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/game_settings.h"
#include "kit/ads/ads_service.h"
#include "tests/support/test_world.h"

struct AdsPlacements : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;
    kit::AdsConfig config;
    size_t mark = 0;  // log lines before this one are already read

    // Ad units of the default settings.
    const std::string B = game::GameSettings{}.bannerAdUnit;
    const std::string MM = game::GameSettings{}.interstitialMMAdUnit;
    const std::string GO = game::GameSettings{}.interstitialGOAdUnit;
    const std::string RV = game::GameSettings{}.rewardedVideoAdUnit;

    void SetUp() override {
        game::GameConstants::ResetForTests();
        game::GameManager::Instence.Reset();
        game::AdvertoManager::ResetForTests();
        game::GameSettings::Current() = game::GameSettings{};
        kit::AdsService::Reset();
        config.loadLatency = 0.1f;
        config.showLength = 1;
        config.seed = 7;
    }
    void TearDown() override {
        t.reset();
        kit::AdsService::Reset();
        game::AdvertoManager::ResetForTests();
        game::GameManager::Instence.Reset();
        game::GameConstants::ResetForTests();
        game::GameSettings::Current() = game::GameSettings{};
        engine::Time::timeScale = 1;
    }

    // The world with a scene (or none), the ads service configured as `config` says.
    void Boot(const std::string& scene = "") {
        kit::AdsService::Configure(config);
        t = std::make_unique<test::TestWorld>(scene);
    }
    // As the game starts: the manager on the first frame, then the service's start-up heard.
    void BootStarted(const std::string& scene = "") {
        Boot(scene);
        game::AdvertoManager::Instance();
        t->Seconds(0.5f);
        ASSERT_TRUE(kit::AdsService::IsSdkInitialized());
    }
    void Load(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        t->Frames(1);
    }

    // The requests sent since the last read ("CreateBanner(<unit>, TopLeft)"), with
    // "SdkInitialized" where the consent bookkeeping ran.
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        const auto& lines = t->log().Lines();
        const std::string request = "ads request: ";
        for (; mark < lines.size(); ++mark) {
            const std::string& s = lines[mark].text;
            if (s.rfind(request, 0) == 0) out.push_back(s.substr(request.size()));
            if (s.rfind("_canCollectPersonalInfo: ", 0) == 0) out.push_back("SdkInitialized");
        }
        return out;
    }
    void Skip() { Requests(); }

    bool Logged(engine::LogLevel level, const std::string& text) const {
        for (const engine::LogLine& l : t->log().Lines())
            if (l.level == level && l.text == text) return true;
        return false;
    }
    int CountStarting(const std::string& prefix) const {
        int n = 0;
        for (const engine::LogLine& l : t->log().Lines()) n += l.text.rfind(prefix, 0) == 0;
        return n;
    }
    // Runs frames until the condition holds (at most `seconds`).
    template <class F>
    bool RunUntil(F done, float seconds = 3) {
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) t->Frames(1);
        return done();
    }
};
