/*
 * Drives the sound manager, the loading panel, the store links, the settings file and the settings
 * dialog, and judges them by what reaches the null audio backend, the log, the URL opener and the
 * labels. The script tests build their objects in a TestWorld, wire the fields by hand and then
 * step frames or switch the panel on, because the scripts work from those fields at that point.
 * The listener volume, the sound manager's static flag, the current settings and the URL opener
 * live outside the world, so a test that changes one has to put it back for whatever runs next in
 * the same process.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/open_url.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "game/core/game_settings.h"
#include "game/menus/game_utilities.h"
#include "game/menus/loading_script.h"
#include "game/menus/setting_script.h"
#include "game/menus/sound_manger_script.h"
#include "tests/support/test_world.h"

using namespace engine;
using game::SoundMangerScript;

namespace {

// Three separate sources let a test tell the channels apart: the manager's own for effects, one
// for the looping music and one for the level-end jingles. The raw pointers refer to components
// owned by the world in t, so they are good only as long as t lives.
struct SoundFixture : ::testing::Test {
    test::TestWorld t;
    SoundMangerScript* sm = nullptr;
    AudioSource *own = nullptr, *music = nullptr, *jingles = nullptr;
    NullAudioBackend* backend = nullptr;

    // All sources have playOnAwake off, so the starts recorded later come from the test's own
    // calls. The wiring has to be finished before the one frame at the end, in which the manager
    // looks for its source.
    void SetUp() override {
        SoundMangerScript::AudioOn_OFF = false;
        GameObject* o = t.world().CreateObject("SoundManager");
        own = o->AddComponent<AudioSource>();
        own->playOnAwake = false;
        GameObject* m = t.world().CreateObject("Music");
        music = m->AddComponent<AudioSource>();
        music->playOnAwake = false;
        music->clip = "gameplay_music";
        music->loop = true;
        GameObject* g = t.world().CreateObject("Jingles");
        jingles = g->AddComponent<AudioSource>();
        jingles->playOnAwake = false;
        sm = o->AddComponent<SoundMangerScript>();
        sm->gamePlay_AudioSource_Component = music;
        sm->GameoverAudioSource_Component = jingles;
        sm->buttonClick_Clip = "button_click";
        sm->coinCollect = "coin_collect";
        sm->selection_Clip = "selection";
        sm->mainmenu_Clip = "mainmenu_music";
        sm->seatBelt_Clip = "seat_belt";
        sm->levelComplete_Clip = "level_complete";
        sm->levelFailed_Clip = "level_failed";
        sm->carPurchased_Clip = "purchase";
        t.Frames(1);  // the first frame takes the manager's own source
        // The cast gives null if the audio system runs on another backend. The assertion then
        // fails inside SetUp, and gtest skips the test body, which would otherwise use the null
        // pointer.
        backend = dynamic_cast<NullAudioBackend*>(&t.world().GetSystem<AudioSystem>()->Backend());
        ASSERT_NE(backend, nullptr);
    }
    // Both values are static and outlast the world. A volume left at 0 by a muting test would
    // carry over into the next one.
    void TearDown() override {
        SoundMangerScript::AudioOn_OFF = false;
        Audio::SetListenerVolume(1);
    }
};

}  // namespace

// The accepted names do not follow the field names: "coincollect" plays the clip held in
// coinCollect, while "coinCollect" plays nothing. "seatBelt" is refused although seatBelt_Clip is
// set, so having a clip does not make a name known.
TEST_F(SoundFixture, NamesAreMatchedExactly) {
    struct Case {
        const char* name;
        const char* clip;  // nullptr: nothing plays, the "no clip" line is logged
    } cases[] = {
        {"buttonClick", "button_click"}, {"coincollect", "coin_collect"}, {"successfullyPurchased", "purchase"},
        {"ButtonClick", nullptr},        {"coinCollect", nullptr},        {"", nullptr},
        {"seatBelt", nullptr},
    };
    for (const Case& c : cases) {
        // Events are cleared for each row, but the log keeps growing, so the message is counted as
        // a difference. If nothing was logged earlier, `before` is 0 for "ButtonClick", 1 for
        // "coinCollect" and 2 for the empty name.
        backend->ClearEvents();
        int before = t.log().Count("There is no audio Clip to play");
        sm->PlayAudioClip(c.name);
        t.Frames(1);
        auto starts = backend->Events(AudioEvent::Kind::Start);
        if (c.clip) {
            // Must be an ASSERT, since the next line reads starts[0].
            ASSERT_EQ(starts.size(), 1u) << c.name;
            EXPECT_EQ(starts[0].clip, c.clip);
        } else {
            EXPECT_TRUE(starts.empty()) << c.name;
            EXPECT_EQ(t.log().Count("There is no audio Clip to play"), before + 1) << c.name;
        }
    }
}

// Two clicks in the same frame are both heard, so they do not cut each other off. A second
// "selection" also starts anew, giving two starts, but only one is heard because it replaces the
// first on the same source.
TEST_F(SoundFixture, OneShotsOverlapWhileSelectionRestarts) {
    sm->PlayAudioClip("buttonClick");
    sm->PlayAudioClip("buttonClick");
    t.Frames(1);
    EXPECT_EQ(backend->HeardCount("button_click"), 2);
    sm->PlayAudioClip("selection");
    t.Frames(3);
    sm->PlayAudioClip("selection");
    t.Frames(1);
    EXPECT_EQ(backend->HeardCount("selection"), 1);
    EXPECT_EQ(backend->StartCount("selection"), 2);
    // The selection clip is assigned to the manager's own source, which is why it restarts. The
    // empty check keeps Clip() from being asked for a name when no clip is assigned.
    EXPECT_EQ(own->clip.empty() ? std::string() : std::string(own->Clip()->name), "selection");
}

// The second levelComplete comes ten frames after the first. Two starts with one voice heard mean
// the jingle was restarted, not layered.
TEST_F(SoundFixture, LevelEndStopsEffectsTurnsMusicDownAndRestartsTheJingle) {
    music->Play();
    sm->PlayAudioClip("buttonClick");
    t.Frames(1);
    sm->PlayAudioClip("levelComplete");
    t.Frames(10);
    sm->PlayAudioClip("levelComplete");
    t.Frames(1);
    EXPECT_EQ(backend->HeardCount("button_click"), 0);
    // Checked after two calls on purpose: the volume is set to 0.4, not scaled by it. Scaling on
    // each call would have brought a full volume down to 0.16.
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    EXPECT_EQ(backend->HeardCount("gameplay_music"), 1);
    EXPECT_EQ(backend->HeardCount("level_complete"), 1);
    auto starts = backend->Events(AudioEvent::Kind::Start, "level_complete");
    ASSERT_EQ(starts.size(), 2u);
}

TEST_F(SoundFixture, MuteTogglesTheListenerAndAMissingClipIsAnError) {
    Audio::SetListenerVolume(0.3f);
    sm->MuteCompleteAudio();
    EXPECT_EQ(Audio::GetListenerVolume(), 0.f);
    sm->MuteCompleteAudio();
    EXPECT_EQ(Audio::GetListenerVolume(), 1.f);  // not the 0.3 it was before
    sm->xpIncreament_Clip = "";
    sm->PlayAudioClip("xpIncreament");
    EXPECT_TRUE(t.log().Contains("xpIncreament_Clip is not set"));
    // levelFailed_Clip is still set from SetUp, so the message that follows can only be about the
    // source.
    sm->GameoverAudioSource_Component.Reset();
    sm->PlayAudioClip("levelFailed");
    EXPECT_TRUE(t.log().Contains("GameoverAudioSource_Component is not set"));
}

// Uses no fixture, because SoundFixture always gives the manager a source and the report would
// never appear.
TEST(SoundManager, MissingSourceOnTheFirstFrameIsReported) {
    test::TestWorld t;
    t.world().CreateObject("SM")->AddComponent<SoundMangerScript>();
    t.Frames(1);
    EXPECT_TRUE(t.log().Has("Please Attach AudioSource to SoundManager Object"));
}

TEST(LoadingScript, TextsOneByOneAndPercentage) {
    test::TestWorld t;
    GameObject* panel = t.world().CreateObject("Loading");
    // Kept inactive while the fields are filled in, so that activation finds the strings, the
    // labels and the delay already in place.
    panel->SetActive(false);
    auto* label = t.world().CreateObject("Label")->AddComponent<Text>();
    label->text = "scene text";
    auto* pct = t.world().CreateObject("Pct")->AddComponent<Text>();
    auto* ls = panel->AddComponent<game::LoadingScript>();
    ls->loadingText = label;
    ls->Percentage_Text = pct;
    ls->loadingStrings = {"one", "two", "three"};
    ls->textChangeDelay = 0.5f;
    panel->SetActive(true);
    std::vector<std::pair<int, std::string>> seen;
    std::string last = label->text;
    // At 60 frames a second the 0.5 s delay is 30 frames, so the scene's own text stays until
    // about frame 30 and the last change comes near 90. Running on to 150 leaves room for two more
    // changes, so a list that started over would show up as extra entries in `seen`.
    for (int f = 1; f <= 150; ++f) {
        t.Frames(1);
        // The assignment inside the braces stores the new text in `last` as well, so each change
        // is recorded once and not on every following frame.
        if (label->text != last) seen.push_back({f, last = label->text});
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0].first, 30, 1);
    EXPECT_NEAR(seen[1].first, 60, 1);
    EXPECT_NEAR(seen[2].first, 90, 1);
    EXPECT_EQ(label->text, "three");
    ls->ChangePercentage(100);
    EXPECT_EQ(pct->text, "100%");
}

TEST(LoadingScript, LoadsOnlyWhatWasHandedOverForThisActivation) {
    test::TestWorld t("second_scene");
    GameObject* panel = t.world().CreateObject("Loading");
    // The panel has to survive the load of "showcase" further down; otherwise `ls` would point at
    // a destroyed component when the last part of the test activates it again.
    DontDestroyOnLoad(panel);
    panel->SetActive(false);
    auto* ls = panel->AddComponent<game::LoadingScript>();
    // Shown without a name (the result screen loads the scene itself): progress only.
    panel->SetActive(true);
    EXPECT_FALSE(ls->HasHandOver());
    ls->LoadRequired_Scene();
    t.Frames(5);
    EXPECT_EQ(t.log().Count("scene loaded: second_scene"), 1);  // only the boot
    panel->SetActive(false);
    // Handed over: one load however often the panel's driver asks.
    ls->SceneName = "showcase";
    // The name is set before the activation, as the hand-over counts for the activation that
    // follows it.
    panel->SetActive(true);
    EXPECT_TRUE(ls->HasHandOver());
    ls->LoadRequired_Scene();
    ls->LoadRequired_Scene();
    t.Frames(5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "showcase");
    EXPECT_EQ(t.log().Count("scene loaded: showcase"), 1);
    // The name is used up: the next activation without a new one loads nothing.
    panel->SetActive(false);
    EXPECT_TRUE(ls->SceneName.empty());
    panel->SetActive(true);
    ls->LoadRequired_Scene();
    t.Frames(5);
    // The count is still 1 from the earlier load, so the third activation added none.
    EXPECT_EQ(t.log().Count("scene loaded: showcase"), 1);
}

TEST(Links, AddressesComeFromSettingsAndOpenSafely) {
    std::vector<std::string> opened;
    // The recorder refers to the local `opened`, so the old opener must be back in place before
    // this function ends.
    auto old = SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    game::GameSettings saved = game::GameSettings::Current();
    // Current() gives access to the shared settings themselves, hence the copy in `saved` that is
    // written back at the end. The spaces in the developer name are there to show up as "+" in the
    // link.
    game::GameSettings::Current().packageName = "com.example.sky";
    game::GameSettings::Current().developerName = "Sky Makers Ltd";
    game::GameUtilities::rateUsLink();
    game::GameUtilities::moreAppsLink();
    game::GameUtilities::PrivacyPolicyLink();
    game::GameSettings::Current().privacyUrl = "http://plain.example/privacy";
    // The plain http address is refused before it reaches the opener: the result is false and
    // `opened` stays at three entries. The privacy link opened earlier still used the saved
    // address, as the change came after it.
    EXPECT_FALSE(game::OpenHttpsLink(game::GameUtilities::PRIVACY_URL()));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.example.sky&hl=en");
    EXPECT_EQ(opened[1], "https://play.google.com/store/apps/developer?id=Sky+Makers+Ltd");
    EXPECT_EQ(opened[2], saved.privacyUrl);
    game::GameSettings::Current() = saved;
    SetUrlOpener(old);
}

// Each row writes one file and loads it. `error` is only a part of the expected message, so a bare
// key such as "storeHost" checks which setting was blamed and not the wording.
TEST(Settings, FileIsValidated) {
    struct Case {
        const char* json;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {R"({"packageName": "com.a.b", "adUnits": {"banner": "0123456789abcdef0123456789abcdef"}})", nullptr},
        {R"({"adUnits": {"banner": "0123456789ABCDEF0123456789ABCDEF"}})", "adUnits.banner: '0123456789ABCDEF0123456789ABCDEF' is not 32 lower-case hexadecimal digits"},
        {R"({"adUnits": {"banner": "abc"}})", "is not 32 lower-case hexadecimal digits"},
        {R"({"adUnits": {"popup": "0123456789abcdef0123456789abcdef"}})", "adUnits.popup: unknown ad unit"},
        {R"({"privacyUrl": "http://x.example/p"})", "privacyUrl: 'http://x.example/p' is not an https address"},
        {R"({"packageName": "com.a;rm -rf"})", "packageName"},
        {R"({"colour": 1})", "colour: unknown setting"},
        {"{not json", "malformed JSON"},
        // Every address is checked at start-up, as it will be opened.
        {R"({"storeHost": "https://evil.example/x?id="})", "storeHost: 'https://evil.example/x?id=' is not an https address of a host alone"},
        {R"({"storeHost": "https://user@bank.example"})", "storeHost"},
        {R"({"storeHost": "https://a b.example"})", "storeHost"},
        {R"({"privacyUrl": "https://x.example/p\"q"})", "privacyUrl"},
        {R"({"privacyUrl": "https://"})", "privacyUrl"},
        {R"({"privacyUrl": "https://x.example/\u00e9"})", "privacyUrl"},
        {R"({"storeHost": "https://play.example:8443", "privacyUrl": "https://x.example/p?a=1#top"})", nullptr},
        // Sizes, numbers and types.
        {R"({"developerName": 1e400})", "malformed JSON: [json.exception.out_of_range.406]"},
        {R"({"gameName": 3})", "gameName: expected a string"},
        {R"({"adUnits": [[[[[[[[[[[["x"]]]]]]]]]]]]})", "malformed JSON: nested deeper than 8 levels"},
    };
    std::string path = testing::TempDir() + "/settings.json";
    for (const Case& c : cases) {
        // Accepted rows change the shared settings, so they are saved and restored per row. For
        // refused rows the same copy shows that the banner id is the one from before the load.
        game::GameSettings saved = game::GameSettings::Current();
        FILE* f = fopen(path.c_str(), "w");
        fputs(c.json, f);
        fclose(f);
        std::string error;
        bool ok = game::LoadGameSettings(path, &error);
        if (!c.error) {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok) << c.json;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(game::GameSettings::Current().bannerAdUnit, saved.bannerAdUnit);  // nothing half-applied
        }
        game::GameSettings::Current() = saved;
    }
    std::string error;
    // A file that does not exist is no error: the load reports success.
    EXPECT_TRUE(game::LoadGameSettings(testing::TempDir() + "/absent.json", &error));
    // A name so long that a link made from it would be no valid address.
    FILE* f = fopen(path.c_str(), "w");
    // The name is far over the limit of 200 and is generated here, as it would be unwieldy in the
    // table.
    fprintf(f, "{\"developerName\": \"%s\"}", std::string(3000, 'd').c_str());
    fclose(f);
    EXPECT_FALSE(game::LoadGameSettings(path, &error));
    EXPECT_NE(error.find("developerName: longer than 200 characters"), std::string::npos) << error;
}

// Opening the dialog hides the menu background and closing it brings the background back.
// SoundChange copies the bar's value to the listener volume, at 0 as well as in between.
TEST(SettingScript, DialogVolumeAndMusic) {
    test::TestWorld t;
    GameObject* dialog = t.world().CreateObject("Dialog");
    dialog->SetActive(false);
    GameObject* bg = t.world().CreateObject("BG");
    auto* bar = t.world().CreateObject("Bar")->AddComponent<Scrollbar>();
    auto* music = t.world().CreateObject("Music")->AddComponent<AudioSource>();
    auto* s = t.world().CreateObject("Settings")->AddComponent<game::SettingScript>();
    s->setting_Dialog = dialog;
    s->MM_BG = bg;
    s->_scrollBar = bar;
    s->MM_Music = music;
    s->SettingButton_OnClick();
    EXPECT_TRUE(dialog->ActiveSelf());
    EXPECT_FALSE(bg->ActiveSelf());
    bar->SetValue(0);
    s->SoundChange();
    EXPECT_EQ(Audio::GetListenerVolume(), 0.f);
    bar->SetValue(0.75f);
    s->SoundChange();
    EXPECT_FLOAT_EQ(Audio::GetListenerVolume(), 0.75f);
    s->MusicChange();
    s->MusicChange();
    // Two changes cancel out, so the music ends as it began, not muted.
    EXPECT_FALSE(music->mute);
    s->CloseSettingButton_OnClick();
    EXPECT_FALSE(dialog->ActiveSelf());
    EXPECT_TRUE(bg->ActiveSelf());
    // There is no fixture here to restore the shared volume, which stands at 0.75 by now.
    Audio::SetListenerVolume(1);
}
