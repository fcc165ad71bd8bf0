// The desktop player's side of the real binary: settings kept from one launch to the next,
// one log file a run in the state dir, the menus by keyboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run_game.h"

namespace fs = std::filesystem;

namespace {

// Appends to `out` instead of replacing it, so a caller reusing one string gets the output of its
// commands in order; the return value is the exit status, or -1 if there is none.
int Sh(const std::string& cmd, std::string* out) {
    e2e::RunResult r = e2e::RunCommand(cmd);
    out->append(r.out);
    return r.status;
}

fs::path Scratch(const std::string& name) { return e2e::ScratchDir(name); }

}  // namespace

TEST(DesktopRuns, SettingsSurviveARestart) {
    // Made once, before the loop: ScratchDir empties the folder on every call, so a call per
    // launch would wipe what the first script saved before the second could read it.
    const fs::path data = Scratch("restart");
    for (const char* script : {"settings_first_run.play", "settings_second_run.play"}) {
        std::string out;
        EXPECT_EQ(Sh(std::string(SKY_BINARY) + " --headless --data-dir " + data.string() + " --script " +
                         SKY_SOURCE_ROOT "/tests/e2e/" + script,
                     &out),
                  0)
            << script << "\n" << out;
    }
    EXPECT_TRUE(fs::is_regular_file(data / "player-settings.json"));
    fs::remove_all(data);
}

TEST(DesktopRuns, SettingsAndLogsGoToTheXdgFoldersWithOneTimestampedLogARun) {
    const fs::path home = Scratch("xdg");
    // Assignments put before a command hold for that command alone, so the test's own environment
    // stays as it was; no --data-dir is passed, which leaves these variables to decide the
    // folders.
    const std::string env = "HOME=" + home.string() + " XDG_CONFIG_HOME=" + (home / "config").string() +
                            " XDG_STATE_HOME=" + (home / "state").string() +
                            " XDG_DATA_HOME=" + (home / "data").string() + " ";
    // Seven launches are two more than the five logs expected below, so the count also shows that
    // older logs are removed.
    for (int run = 0; run < 7; ++run) {
        std::string out;
        ASSERT_EQ(Sh(env + SKY_BINARY " --headless --scene MainMenu --frames 2", &out), 0) << out;
    }
    EXPECT_TRUE(fs::is_regular_file(home / "data/skypatrol/prefs.json"));
    EXPECT_TRUE(fs::is_directory(home / "config/skypatrol"));
    int logs = 0;
    std::string text;
    // The order of a directory listing is unspecified, so `text` ends as the first line of
    // whichever log came last.
    for (const auto& e : fs::directory_iterator(home / "state/skypatrol")) {
        if (e.path().extension() != ".log") continue;
        ++logs;
        std::ifstream in(e.path());
        std::getline(in, text);
    }
    EXPECT_EQ(logs, 5) << "the last five runs are kept";
    // "2026-12-25 03:53:06.123 [info] ..."
    ASSERT_GE(text.size(), 24u) << text;
    // Counted from 0, the date's first dash is at 4, the hour's colon at 13, the point before the
    // milliseconds at 19 and the space before the level at 23.
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[13], ':');
    EXPECT_EQ(text[19], '.');
    EXPECT_EQ(text.substr(23, 7), " [info]") << text;
    fs::remove_all(home);
}

// From the splash to a level and back to the menu with the keyboard alone.
TEST(DesktopRuns, EveryMenuWorksWithTheKeyboardAlone) {
    const fs::path data = Scratch("keyboard");
    std::string out;
    EXPECT_EQ(Sh(std::string(SKY_BINARY) + " --headless --data-dir " + data.string() +
                     " --script " SKY_SOURCE_ROOT "/tests/e2e/keyboard_menus.play",
                 &out),
              0)
        << out;
    EXPECT_NE(out.find("every menu by keyboard"), std::string::npos) << out;
    fs::remove_all(data);
}
