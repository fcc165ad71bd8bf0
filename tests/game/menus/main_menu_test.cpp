// The splash and the main menu: first-run values, the cash, Play, the links and the exit
// dialog with the back key.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/scrollbar.h"
#include "game/menus/game_utilities.h"
#include "game/menus/loading_script.h"
#include "tests/game/menus/menu_fixture.h"
#include "tests/support/test_world.h"

using engine::Prefs;

namespace {

using MainMenu = test::MenuFixture;

// Follows the player from the splash into the main menu and through its dialogs, links and back
// key, first in small fixture scenes and at the end in the shipped ones. The fixture boots a menu
// with chosen stored values; the tests click by path or tap back, then look at the active panels,
// the counted sounds and interstitials, and the links collected in opened. Some panels change a
// frame or two after the click, so the Frames calls between an action and its check are part of
// the test. The shipped scenes use other object paths than the fixture's.
TEST(SplashScreen, PlaysItsSoundThenLoadsTheMainMenu) {
    test::TestWorld t("menu_splash");
    // Casting to a reference throws if another backend is in use, so the test stops here instead
    // of counting on the wrong object.
    auto& backend = dynamic_cast<engine::NullAudioBackend&>(t.world().GetSystem<engine::AudioSystem>()->Backend());
    t.Seconds(0.15f);
    EXPECT_EQ(backend.StartCount("splash_sting"), 0) << "the sound waits 0.2 s";
    // The steps add up: 0.15 s lies before the 0.2 s mark and 0.25 s after it; 1.85 s more makes
    // 2.1 s, and the last 0.2 s reaches 2.3 s, past the scene change.
    t.Seconds(0.1f);
    EXPECT_EQ(backend.StartCount("splash_sting"), 1);
    t.Seconds(1.85f);
    EXPECT_NE(t.Find("Splash"), nullptr) << "2.1 s in, still the splash";
    t.Seconds(0.2f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
    EXPECT_NE(t.Find("MainMenuMarker"), nullptr);
    EXPECT_EQ(t.Find("Splash"), nullptr);
    EXPECT_EQ(backend.StartCount("splash_sting"), 1);
}

TEST_F(MainMenu, FirstRunValuesAreWrittenOnlyWhileNoInitialValueIsStored) {
    // Only initialvalue decides. A stored 0 counts like a missing one, so the 99 and the 6 give
    // way to 10 and 1; with 7 nothing is written, and the missing unlocklevel stays missing.
    struct Case {
        const char* what;
        std::map<std::string, int> stored;
        int cash;
        std::optional<int> unlock;  // nullopt: still not stored
    } cases[] = {
        {"first start", {}, 10, 1},
        {"initialvalue stored as 0", {{"initialvalue", 0}, {"cash", 99}, {"unlocklevel", 6}}, 10, 1},
        {"a later start", {{"initialvalue", 1}, {"cash", 250}, {"unlocklevel", 4}}, 250, 4},
        {"any other initialvalue", {{"initialvalue", 7}, {"cash", 3}}, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(c.stored);
        // The default of -1 matches no expected amount, so a missing key can't pass for a stored
        // one.
        EXPECT_EQ(Prefs::GetInt("cash", -1), c.cash);
        // HasKey tells a missing level from a stored one, which GetInt with its default could not.
        EXPECT_EQ(Prefs::HasKey("unlocklevel"), c.unlock.has_value());
        if (c.unlock) {
            EXPECT_EQ(Prefs::GetInt("unlocklevel"), *c.unlock);
        }
        // Holds in every case, including those that began without it or with 0: the next start
        // then leaves the values alone.
        EXPECT_NE(Prefs::GetInt("initialvalue"), 0);
        EXPECT_EQ(t->Text("Canvas/Home/Cash"), std::to_string(c.cash)) << "a plain number, no sign";
    }

    // The menu comes back after some play: what was earned stays.
    Boot();
    Prefs::SetInt("cash", 55);
    Prefs::SetInt("unlocklevel", 3);
    // Loads the menu scene again in the running world. Another Boot would set the stored values
    // anew and prove nothing about keeping them.
    ASSERT_TRUE(engine::SceneManager::LoadScene("menu_main"));
    t->Frames(1);
    EXPECT_EQ(Prefs::GetInt("cash"), 55);
    EXPECT_EQ(Prefs::GetInt("unlocklevel"), 3);
    EXPECT_EQ(t->Text("Canvas/Home/Cash"), "55");
}

TEST_F(MainMenu, ExitDialogOpensAfterTheInterstitialAndClosesAFrameAfterTheBackground) {
    Boot();
    ASSERT_TRUE(t->Click("Canvas/Home/Exit"));
    EXPECT_EQ(MenuInterstitialsShown(), 1);
    // The interstitial is counted at the click itself; the dialog and the hidden background are
    // checked a frame later.
    t->Frames(1);
    EXPECT_TRUE(t->Active("Canvas/Exit"));
    EXPECT_FALSE(t->Active("Canvas/Home"));
    EXPECT_EQ(SoundsStarted("dialog_pop"), 1);

    ASSERT_TRUE(t->Click("Canvas/Exit/No"));
    auto* close = t->Find("Canvas/Exit")->GetComponent<engine::Animation>();
    EXPECT_TRUE(close->IsPlaying("menu_exit_close"));
    EXPECT_EQ(SoundsStarted("dialog_pop"), 2);
    // The background comes back a frame before the dialog goes.
    int homeBack = -1, dialogGone = -1;
    // The state is read before each frame is run, so the recorded number is how many frames have
    // passed since the click, and -1 means not seen. A background back at 1 asks for a dialog gone
    // at 2.
    for (int frame = 0; frame < 5; ++frame) {
        if (homeBack < 0 && t->Active("Canvas/Home")) homeBack = frame;
        if (dialogGone < 0 && !t->Active("Canvas/Exit")) dialogGone = frame;
        t->Frames(1);
    }
    // Needed before the comparison: a background that never returned would leave -1, and -1 + 1
    // would match a dialog already gone at frame 0.
    ASSERT_GE(homeBack, 0);
    EXPECT_EQ(dialogGone, homeBack + 1);
    EXPECT_EQ(MenuInterstitialsShown(), 1) << "dismissing shows nothing";

    // Opened again, the dialog is at full size and stays so: the cut-short close clip is over.
    ASSERT_TRUE(t->Click("Canvas/Home/Exit"));
    // Time enough for a close clip that was still running to shrink the dialog again.
    t->Frames(30);
    ASSERT_TRUE(t->Active("Canvas/Exit"));
    EXPECT_FLOAT_EQ(t->Find("Canvas/Exit")->transform().localScale().x, 1);
    EXPECT_EQ(MenuInterstitialsShown(), 2);

    ASSERT_TRUE(t->Click("Canvas/Exit/Yes"));
    // Quitting only logs and raises a request here; the process runs on, so both can be checked.
    EXPECT_TRUE(t->log().Has("*** Application Quit ***"));
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(MainMenu, BackKeyOpensTheExitDialogExceptWhileTheLevelsAreShown) {
    Boot();
    TapBack();
    EXPECT_EQ(MenuInterstitialsShown(), 1);
    EXPECT_TRUE(t->Active("Canvas/Exit"));
    EXPECT_FALSE(t->Active("Canvas/Home"));

    // Pressed again while the dialog is open: the interstitial again, and the dialog stays.
    TapBack();
    EXPECT_EQ(MenuInterstitialsShown(), 2);
    EXPECT_TRUE(t->Active("Canvas/Exit"));
    // The second press replays the opening sound although the dialog was already there.
    EXPECT_EQ(SoundsStarted("dialog_pop"), 2);
    ASSERT_TRUE(t->Click("Canvas/Exit/No"));
    t->Frames(2);
    ASSERT_FALSE(t->Active("Canvas/Exit"));

    ASSERT_TRUE(t->Click("Canvas/Home/Play"));
    // This flag lets the back key open the exit dialog. It falls with the click on Play, before
    // the levels panel is checked a frame later, and rises again when the panel is left.
    EXPECT_FALSE(menu().exitBool);
    t->Frames(1);
    EXPECT_TRUE(t->Active("Canvas/Levels"));
    TapBack();
    t->Frames(2);
    // Unchanged from before Play: with the levels shown, the key brings up neither interstitial
    // nor dialog.
    EXPECT_EQ(MenuInterstitialsShown(), 2);
    EXPECT_FALSE(t->Active("Canvas/Exit"));

    // Back from the levels opens the back key again.
    ASSERT_TRUE(t->Click("Canvas/Levels/Back"));
    t->Frames(1);
    EXPECT_FALSE(t->Active("Canvas/Levels"));
    EXPECT_TRUE(menu().exitBool);
    TapBack();
    EXPECT_EQ(MenuInterstitialsShown(), 3);
    EXPECT_TRUE(t->Active("Canvas/Exit"));
}

TEST_F(MainMenu, StoreLinksOpenTheGamesAndTheMakersPages) {
    Boot();
    ASSERT_TRUE(t->Click("Canvas/Home/Rate"));
    ASSERT_TRUE(t->Click("Canvas/Home/More"));
    // An assertion that stops the test, since the lines below index both entries.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], game::GameUtilities::RateUsUrl());
    EXPECT_EQ(opened[1], game::GameUtilities::MORE_APPS_URL());
    // rfind with position 0 can only match at the very start, so this is a starts-with test.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
}

}  // namespace

// The shipped scenes, from the splash on: every menu button reaches what it should.
TEST_F(MainMenu, ShippedSplashLeadsToAWiredMenu) {
    using engine::Audio;
    t = std::make_unique<test::TestWorld>("Splash", SKY_TEST_DATA "/../../scenes");
    // Past the splash's own time of a little over 2.1 s.
    t->Seconds(2.5f);
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
    EXPECT_EQ(t->Text("Canvas/Home/Cash/Value"), "10");

    // Settings: the music and effects volumes, the music toggle, the privacy link.
    ASSERT_TRUE(t->Click("Canvas/Home/Settings"));
    EXPECT_TRUE(t->Active("Canvas/SettingsDialog"));
    EXPECT_FALSE(t->Active("Canvas/Home"));
    // Setting the bar has to reach the mixer group at once: no frame is run before the volumes are
    // read.
    t->Find("Canvas/SettingsDialog/Box/MusicVolume/Bar")->GetComponent<engine::Scrollbar>()->SetValue(0.4f);
    t->Find("Canvas/SettingsDialog/Box/EffectsVolume/Bar")->GetComponent<engine::Scrollbar>()->SetValue(0.7f);
    EXPECT_FLOAT_EQ(Audio::GetGroupVolume(engine::AudioGroup::Music), 0.4f);
    EXPECT_FLOAT_EQ(Audio::GetGroupVolume(engine::AudioGroup::Effects), 0.7f);
    ASSERT_TRUE(t->Click("Canvas/SettingsDialog/Box/Music/Toggle"));
    t->Frames(1);
    EXPECT_EQ(t->Text("Canvas/SettingsDialog/Box/Music/Toggle/Caption"), "OFF");
    // Off silences the group while the bar's 0.4 has to be remembered, as switching on again must
    // bring it back.
    EXPECT_FLOAT_EQ(Audio::GetGroupVolume(engine::AudioGroup::Music), 0);
    ASSERT_TRUE(t->Click("Canvas/SettingsDialog/Box/Music/Toggle"));
    t->Frames(1);
    EXPECT_EQ(t->Text("Canvas/SettingsDialog/Box/Music/Toggle/Caption"), "ON");
    EXPECT_FLOAT_EQ(Audio::GetGroupVolume(engine::AudioGroup::Music), 0.4f) << "the volume comes back with the music";
    ASSERT_TRUE(t->Click("Canvas/SettingsDialog/Box/Privacy"));
    ASSERT_TRUE(t->Click("Canvas/SettingsDialog/Box/Close"));
    EXPECT_FALSE(t->Active("Canvas/SettingsDialog"));
    EXPECT_TRUE(t->Active("Canvas/Home"));
    // Group volumes are set through static calls, not on this world, so they go back to full once
    // checked.
    Audio::SetGroupVolume(engine::AudioGroup::Music, 1);
    Audio::SetGroupVolume(engine::AudioGroup::Effects, 1);
    // The back key on the open dialog closes it, and asks nothing about exiting.
    ASSERT_TRUE(t->Click("Canvas/Home/Settings"));
    TapBack();
    t->Frames(2);
    EXPECT_FALSE(t->Active("Canvas/SettingsDialog"));
    EXPECT_TRUE(t->Active("Canvas/Home"));
    EXPECT_FALSE(t->Active("Canvas/ExitDialog"));
    EXPECT_FALSE(t->Active("[Ads]/Overlay/Interstitial"));

    ASSERT_TRUE(t->Click("Canvas/Home/RateUs"));
    ASSERT_TRUE(t->Click("Canvas/Home/MoreGames"));
    // Comparing the whole list also checks the order and that nothing else was opened; the privacy
    // link comes first, from the settings dialog above.
    EXPECT_EQ(opened, (std::vector<std::string>{game::GameUtilities::PRIVACY_URL(), game::GameUtilities::RateUsUrl(),
                                                game::GameUtilities::MORE_APPS_URL()}));

    // The levels: level 1 open, level 2 locked, the second page behind the next button.
    const std::string strip = "Canvas/LevelSelection/Viewport/Strip/";
    ASSERT_TRUE(t->Click("Canvas/Home/Play"));
    t->Frames(2);
    ASSERT_TRUE(t->Active("Canvas/LevelSelection"));
    EXPECT_EQ(t->Text("Canvas/LevelSelection/Cash/Value"), "10");
    EXPECT_FALSE(t->Active(strip + "1/Lock"));
    EXPECT_TRUE(t->Active(strip + "2/Lock"));
    ASSERT_TRUE(t->Click(strip + "2"));
    EXPECT_TRUE(t->Active("Canvas/LevelSelection/LockDialog"));
    ASSERT_TRUE(t->Click("Canvas/LevelSelection/LockDialog/Box/Ok"));
    t->Frames(1);
    EXPECT_FALSE(t->Active("Canvas/LevelSelection/LockDialog"));
    // Click returns false when the object can't be reached, as with a card outside the viewport.
    // Once the strip has slid, the same card takes the click.
    EXPECT_FALSE(t->Click(strip + "6")) << "the second page is out of view";
    ASSERT_TRUE(t->Click("Canvas/LevelSelection/Next"));
    t->Seconds(0.6f);
    ASSERT_TRUE(t->Click(strip + "6"));
    // Level 6 is in view now but still locked, as only level 1 is unlocked; its dialog has to be
    // closed before paging back.
    EXPECT_TRUE(t->log().Has("press6unlock number: 1"));
    ASSERT_TRUE(t->Click("Canvas/LevelSelection/LockDialog/Box/Ok"));
    ASSERT_TRUE(t->Click("Canvas/LevelSelection/Previous"));
    t->Seconds(0.6f);
    ASSERT_TRUE(t->Click(strip + "1"));
    EXPECT_EQ(t->Find("Canvas/LevelSelection")->GetComponent<game::LevelSelectionScript>()->currentLevelNumber, 1);

    // Back, the exit dialog and its No.
    ASSERT_TRUE(t->Click("Canvas/LevelSelection/Back"));
    t->Frames(1);
    ASSERT_TRUE(t->Click("Canvas/Home/Exit"));
    t->Frames(1);
    EXPECT_TRUE(t->Active("Canvas/ExitDialog"));
    // The menu interstitial, loaded by now, covers the dialog until it is closed.
    ASSERT_TRUE(t->Active("[Ads]/Overlay/Interstitial"));
    // The covered button refuses the click, so the dialog is still open when the interstitial has
    // been closed.
    EXPECT_FALSE(t->Click("Canvas/ExitDialog/Box/No"));
    ASSERT_TRUE(t->Click("[Ads]/Overlay/Interstitial/Close"));
    t->Frames(1);
    ASSERT_TRUE(t->Click("Canvas/ExitDialog/Box/No"));
    t->Frames(2);
    EXPECT_FALSE(t->Active("Canvas/ExitDialog"));
    EXPECT_TRUE(t->Active("Canvas/Home"));

    // Start hands the gameplay scene to the loading panel.
    ASSERT_TRUE(t->Click("Canvas/Home/Play"));
    t->Frames(2);
    ASSERT_TRUE(t->Click("Canvas/LevelSelection/Start"));
    EXPECT_TRUE(t->Active("Canvas/Loading"));
    EXPECT_EQ(t->Find("Canvas/Loading")->GetComponent<game::LoadingScript>()->SceneName, "GamePlay");
    // Level 1 was the last card chosen, and the choice outlasted closing and reopening the panel.
    EXPECT_EQ(game::GameConstants::levelNo, 1);
}
