/*
 * Exercises the player's key bindings, volumes and look settings through the process-wide state of
 * Input, Audio and UserSettings. The fixture starts a test without a settings store and ends it
 * the same way, so nothing leaks into the next one. Remapping is checked by feeding raw key events
 * and asking Input for the action's first key. Persistence is checked by filling a file store,
 * dropping it together with the input state, then opening the same file again and applying it.
 */
#include "kit/input/player_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/platform/user_settings.h"

using namespace kit;
using engine::Input;
using engine::UserSettings;

namespace {

class PlayerSettings : public ::testing::Test {
protected:
    void SetUp() override {
        UserSettings::Use(nullptr);
        Input::Reset();
        // Comes after the store is dropped and Input is reset, so the bindings start from defaults
        // and not from an earlier test.
        ApplyPlayerSettings();
    }
    void TearDown() override {
        UserSettings::Use(nullptr);
        Input::Reset();
        // The restart test leaves the music group at 0, and group volumes outlive a test.
        engine::Audio::SetGroupVolume(engine::AudioGroup::Music, 1);
        engine::Audio::SetGroupVolume(engine::AudioGroup::Effects, 1);
    }
    // Opens a new input frame first, so an earlier press no longer counts as going down. The key
    // stays held until Lift.
    void Tap(const char* key) {
        Input::BeginFrame();
        Input::KeyEvent(key, true);
    }
    void Lift(const char* key) { Input::KeyEvent(key, false); }
};

}  // namespace

TEST_F(PlayerSettings, RemappingRefusesTakenAndMenuKeysAndMovesTheActionToTheNewKey) {
    struct Case {
        const char* action;
        const char* key;
        RebindResult result;
        const char* clash;
    } cases[] = {
        {"Punch", "space", RebindResult::Conflict, "JUMP"},
        {"Punch", "w", RebindResult::Conflict, "FORWARD"},
        {"Punch", "escape", RebindResult::Reserved, ""},
        {"Punch", "return", RebindResult::Reserved, ""},
        {"Punch", "up", RebindResult::Reserved, ""},
        {"Pause", "p", RebindResult::Reserved, ""},
        {"Punch", "pad a", RebindResult::Unknown, ""},
        {"NoSuchAction", "q", RebindResult::Unknown, ""},
        {"Punch", "q", RebindResult::Done, ""},
        {"Jump", "q", RebindResult::Conflict, "PUNCH"},  // q is Punch's now
        {"Jump", "f", RebindResult::Done, ""},           // f is free again
    };
    // The rows build on each other: Punch must already sit on q before Jump can clash with it, so
    // their order matters.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " -> " + c.key);
        // Fresh for each row, so an empty result shows that Rebind named no clashing action.
        std::string clash;
        EXPECT_EQ(Rebind(c.action, c.key, &clash), c.result);
        EXPECT_EQ(clash, c.clash);
    }
    EXPECT_EQ(BoundKey("Punch"), "q");
    EXPECT_EQ(BoundKey("Jump"), "f");

    // The game reads the actions by their first keys; the bound keys answer to those names.
    Tap("q");
    EXPECT_TRUE(Input::GetKeyDown("f")) << "q punches";
    EXPECT_FALSE(Input::GetKeyDown("space"));
    Lift("q");
    Tap("f");
    EXPECT_TRUE(Input::GetKeyDown("space")) << "f jumps";
    EXPECT_FALSE(Input::GetKeyDown("f")) << "f no longer punches";
    Lift("f");
    Tap("space");
    EXPECT_FALSE(Input::GetKeyDown("space")) << "space is nobody's now";
    Lift("space");
    // The pad keeps doing the actions whatever their keys are.
    Tap("pad x");
    EXPECT_TRUE(Input::GetKeyDown("f"));
    Lift("pad x");

    ResetBindings();
    EXPECT_EQ(BoundKey("Punch"), "f");
    Tap("f");
    EXPECT_TRUE(Input::GetKeyDown("f"));
}

TEST_F(PlayerSettings, EveryActionHasItsOwnKeyAndPadButton) {
    std::set<std::string> keys, pads;
    for (const ActionBinding& a : ActionBindings()) {
        EXPECT_TRUE(keys.insert(a.key).second) << a.id << " shares " << a.key;
        // An action may have an empty pad name; those are skipped, or two of them would count as
        // sharing a button.
        if (*a.pad) {
            EXPECT_TRUE(pads.insert(a.pad).second) << a.id << " shares " << a.pad;
        }
    }
    EXPECT_NE(BoundKey("Use"), BoundKey("Punch")) << "getting in must not punch";
}

TEST_F(PlayerSettings, SettingsSurviveARestartAndABrokenFileGivesDefaults) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("skypatrol-settings-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = UserSettings::FileIn(dir.string());

    UserSettings::Use(engine::MakeFilePrefsStore(file));
    SetMusicVolume(0.3f);
    SetEffectsVolume(0.55f);
    SetMusicOn(false);
    SetLookSpeed(1.8f);
    SetInvertLook(true);
    ASSERT_EQ(Rebind("Fly", "t"), RebindResult::Done);

    // The next launch: a fresh process reads the file.
    UserSettings::Use(nullptr);
    Input::Reset();
    // Back at the default with no store, which proves that the 0.3 read below comes from the file
    // and not from memory.
    EXPECT_FLOAT_EQ(MusicVolume(), 1);
    UserSettings::Use(engine::MakeFilePrefsStore(file));
    // Input was reset above, so the saved t binding has to be put back before the Tap below can
    // work.
    ApplyPlayerSettings();
    EXPECT_FLOAT_EQ(MusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(EffectsVolume(), 0.55f);
    EXPECT_FALSE(MusicOn());
    EXPECT_FLOAT_EQ(LookSpeed(), 1.8f);
    EXPECT_TRUE(InvertLook());
    EXPECT_EQ(BoundKey("Fly"), "t");
    // The music switch silences the group while the stored volume stays 0.3, so turning music on
    // again can restore it.
    EXPECT_FLOAT_EQ(engine::Audio::GetGroupVolume(engine::AudioGroup::Music), 0) << "music off";
    EXPECT_FLOAT_EQ(engine::Audio::GetGroupVolume(engine::AudioGroup::Effects), 0.55f);
    Tap("t");
    EXPECT_TRUE(Input::GetKeyDown("g"));

    // Out-of-range values written by hand are held to their ranges.
    UserSettings::SetInt(settings::kMusicVolume, 900);
    UserSettings::SetInt(settings::kLookSpeed, -5);
    EXPECT_FLOAT_EQ(MusicVolume(), 1);
    EXPECT_FLOAT_EQ(LookSpeed(), 0.1f);

    // A file that is not settings at all: the game starts on defaults and says so.
    UserSettings::Use(nullptr);
    // Without the backup, no good copy is left beside the broken file.
    fs::remove(file + ".bak");
    { std::ofstream(file) << "{ not json"; }
    UserSettings::Use(engine::MakeFilePrefsStore(file));
    EXPECT_FLOAT_EQ(MusicVolume(), 1);
    EXPECT_EQ(BoundKey("Fly"), "g");
    UserSettings::Use(nullptr);
    fs::remove_all(dir);
}
