#pragma once
// The main-menu fixture scene (tests/data/scenes/menu_main.json) loaded into a world whose
// prefs were set first, with the game's statics, the ads layer and the link opener reset.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/open_url.h"
#include "game/ads/adverto_manager.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/menus/level_selection_script.h"
#include "game/menus/main_menu_script.h"
#include "kit/ads/ads_service.h"
#include "tests/game/support/game_test.h"
#include "tests/support/test_world.h"

namespace test {

class MenuFixture : public ::testing::Test {
protected:
    std::unique_ptr<TestWorld> t;
    std::vector<std::string> opened;  // links, in the order they were opened

    void SetUp() override {
        test::ResetGameState();
        engine::Application::ResetQuit();
        previousOpener_ = engine::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        t.reset();
        engine::SetUrlOpener(previousOpener_);
        engine::Application::ResetQuit();
        kit::AdsService::Reset();
        game::AdvertoManager::ResetForTests();
        game::GameConstants::ResetForTests();
    }

    // The stored values are in place before the menu wakes and reads them.
    void Boot(const std::map<std::string, int>& prefs = {}) {
        t = std::make_unique<TestWorld>();
        for (const auto& [key, value] : prefs) engine::Prefs::SetInt(key, value);
        ASSERT_TRUE(engine::SceneManager::LoadScene("menu_main"));
        t->Frames(1);
    }
    // Play, and the frames until the level selection panel has run its set-up.
    void OpenLevels() {
        ASSERT_TRUE(t->Click("Canvas/Home/Play"));
        t->Frames(2);
        ASSERT_TRUE(t->Active("Canvas/Levels"));
    }

    game::MainMenuScript& menu() { return *t->Find("Menu")->GetComponent<game::MainMenuScript>(); }
    game::LevelSelectionScript& levels() {
        return *t->Find("Canvas/Levels")->GetComponent<game::LevelSelectionScript>();
    }

    // The back key held for one frame and let go on the next.
    void TapBack() {
        t->runtime().Step([] { engine::Input::KeyEvent("escape", true); });
        t->runtime().Step([] { engine::Input::KeyEvent("escape", false); });
    }

    // What was asked of the ads layer, without the start-up registrations.
    std::vector<std::string> AdRequests() const {
        const std::string prefix = "ads request: ";
        std::vector<std::string> out;
        for (const engine::LogLine& l : t->log().Lines())
            if (l.text.rfind(prefix, 0) == 0 && l.text.find("Register") == std::string::npos &&
                l.text.find("InitializeSdk") == std::string::npos)
                out.push_back(l.text.substr(prefix.size()));
        return out;
    }
    int MenuInterstitialsShown() const {
        const std::string show = "ShowInterstitial(" + game::AdvertoManager::interstitial_MM + ")";
        int n = 0;
        for (const std::string& r : AdRequests()) n += r == show;
        return n;
    }

    int SoundsStarted(const char* clip) {
        auto* audio = t->world().GetSystem<engine::AudioSystem>();
        auto* backend = audio ? dynamic_cast<engine::NullAudioBackend*>(&audio->Backend()) : nullptr;
        return backend ? backend->StartCount(clip) : -1;
    }

private:
    engine::UrlOpener previousOpener_;
};

}  // namespace test
