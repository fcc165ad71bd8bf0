// Bad input from outside (the command line, files in the data dir, the save) ends with a
// clear message and exit status 1 or 2, or with a warning and the defaults for an optional
// file; never with an abort. And a save survives the game being killed at any moment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

using Outcome = e2e::RunResult;
Outcome Shell(const std::string& cmd) { return e2e::RunCommand(cmd); }

fs::path FreshDir(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("skypatrol-bad-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Game(const fs::path& data, const std::string& args) {
    return std::string(SKY_BINARY) + " --data-dir " + data.string() + " " + args;
}

const std::string kQuick = "--headless --scenes " SKY_TEST_DATA "/scenes --scene showcase --frames 2";

}  // namespace

TEST(BadInput, FlagsOutOfRangeOrNotNumbersExitTwoWithTheRule) {
    const fs::path data = FreshDir("flags");
    struct Case {
        std::string args;
        const char* message;  // nullptr: accepted (the run ends by itself, status 0)
    } cases[] = {
        {"--frame-time nan", "--frame-time: 'nan' is not a number"},
        {"--frame-time inf", "--frame-time: 'inf' is not a number"},
        {"--frame-time 1e-30", "--frame-time must be from 0.001 to 1"},
        {"--frame-time 0", "--frame-time must be from 0.001 to 1"},
        {"--frame-time 2", "--frame-time must be from 0.001 to 1"},
        {"--render-scale 0.25", "--render-scale must be from 0.5 to 1"},
        {"--render-scale 1.5", "--render-scale must be from 0.5 to 1"},
        {"--frames nan", "--frames must be a whole number from 1 to 1000000000"},
        {"--frames 1e30", "--frames must be a whole number"},
        {"--frames -1e30", "--frames must be a whole number"},
        {"--frames -1", "--frames must be a whole number"},
        {"--frames 0", "--frames must be a whole number"},
        {"--frames 2.5", "--frames must be a whole number"},
        {"--frames 99999999999999999999", "--frames must be a whole number"},
        {"--seconds -1", "--seconds must be more than 0"},
        {"--seconds nan", "--seconds: 'nan' is not a number"},
        {"--seconds inf", "--seconds: 'inf' is not a number"},
        {"--seconds 1e30", "--seconds must be more than 0 and at most 1e7"},
        {"--level nan", "--level must be a whole number from 1 to 10"},
        {"--level 1e30", "--level must be a whole number from 1 to 10"},
        {"--level 2.5", "--level must be a whole number from 1 to 10"},
        {"--level 0x3", "--level must be a whole number from 1 to 10"},
        {"--bot --seed -1", "--seed must be a whole number from 0 to 4294967295"},
        {"--bot --seed 4294967296", "--seed must be a whole number from 0 to 4294967295"},
        {"--bot --seed 1.5", "--seed must be a whole number"},
        {"--size nanxnan", "--size expects WxH, from 320x200 to 16384x16384"},
        {"--size 1e20x1e20", "--size expects WxH"},
        {"--size 100000x100000", "--size expects WxH"},
        {"--size 640x", "--size expects WxH"},
        {"--data-dir ''", "--data-dir needs a value"},
        {"--script ''", "--script needs a value"},
        {"--frames", "--frames needs a value"},
        {"--seconds 0.05 --frame-time 0.01", nullptr},
        {"--frames 3 --size 640x480", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // --data-dir first so that a case that forgets its own never touches the real one.
        Outcome r = Shell(Game(data, "--headless --scenes " SKY_TEST_DATA "/scenes --scene showcase " + c.args));
        if (!c.message) {
            EXPECT_EQ(r.status, 0) << r.out;
            continue;
        }
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST(BadInput, FilesInTheDataDirGiveAMessageAndLoseNothing) {
    struct Case {
        const char* name;
        const char* file;  // in the data dir
        std::string text;  // empty: make it a folder
        int status;
        const char* message;
    } cases[] = {
        // The ads service's own settings are optional: a warning, and the defaults.
        {"ads number beyond a double", "ads.json", R"({"fillRate": 1e400})", 0, "number overflow parsing '1e400'; test ads use their defaults"},
        {"ads deep nesting", "ads.json", std::string(100000, '[') + std::string(100000, ']'), 0, "nested deeper than 16 levels"},
        {"ads wrong type", "ads.json", R"({"rewardLabel": {"a": [1, 2, 3]}})", 0, "\"rewardLabel\" must be a string, got {\"a\": [1, 2, 3]}"},
        // The game's settings must be right for it to start.
        {"settings number beyond a double", "settings.json", R"({"gameName": -1e400})", 1, "settings.json: malformed JSON"},
        {"settings deep nesting", "settings.json", std::string(100000, '{'), 1, "nested deeper than 8 levels"},
        {"settings bad store host", "settings.json", R"({"storeHost": "https://shop.example/?q="})", 1, "storeHost: 'https://shop.example/?q=' is not an https address of a host alone"},
        {"settings unreadable", "settings.json", "", 1, "settings.json: cannot read the file: Is a directory"},
        // A save that cannot be read stops the game before anything could be saved over it.
        {"save unreadable", "prefs.json", "", 1, "cannot read the save file"},
        // A save that is read but is not one is set aside, and the game starts afresh.
        {"save number beyond a double", "prefs.json", R"({"cash": 1e400})", 0, "is corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = FreshDir("files");
        const fs::path file = data / c.file;
        if (c.text.empty()) {
            fs::create_directory(file);
            WriteText(file / "keep", "progress");
        } else {
            WriteText(file, c.text);
        }
        Outcome r = Shell(Game(data, kQuick));
        EXPECT_EQ(r.status, c.status) << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(0, 2000);
        EXPECT_LT(r.out.size(), 20000u) << "no message prints a huge value whole";
        if (c.text.empty()) {
            EXPECT_TRUE(fs::is_directory(file));
            EXPECT_EQ(ReadText(file / "keep"), "progress");
        } else if (std::string(c.file) != "prefs.json") {
            EXPECT_EQ(ReadText(file), c.text);
        }
    }
}

TEST(BadInput, ThePlayerIsToldWhenProgressCannotBeSaved) {
    const fs::path data = FreshDir("nosave");
    fs::create_directory(data / "prefs.json.tmp");  // every save fails at its first step
    const fs::path script = data / "nosave.play";
    WriteText(script,
              "frames 3\n"
              "expect prefs cash == 10\n"
              "frames 2\n"
              "expect active \"[SaveNotice]\" == true\n"
              "expect text \"[SaveNotice]/Band/Text\" contains \"Progress is not being saved (Is a directory)\"\n");
    Outcome r = Shell(Game(data, "--headless --scene MainMenu --script " + script.string()));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Prefs: could not save"), std::string::npos) << r.out;

}

// The game is killed at random moments around the end of a level, when the level's pay and the
// next level are saved: the save on disk is always complete, either from before or after.
TEST(BadInput, SaveSurvivesTheGameBeingKilledWhileALevelIsCompleted) {
    const fs::path data = FreshDir("kill");
    const std::string before = "{\"cash\": 10, \"unlocklevel\": 1}\n";
    const std::string args = "--headless --level 1 --script " SKY_TEST_DATA "/../e2e/level1_complete.play";

    // One whole run: how long it takes, and what it saves.
    WriteText(data / "prefs.json", before);
    auto start = std::chrono::steady_clock::now();
    Outcome whole = Shell(Game(data, args));
    const double wholeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(whole.status, 0) << whole.out;
    const auto after = engine::MakeFilePrefsStore((data / "prefs.json").string())->Load();
    ASSERT_EQ(after.at("unlocklevel"), 2);
    const std::map<std::string, int> old{{"cash", 10}, {"unlocklevel", 1}};

    std::mt19937 rng(20261225);
    std::uniform_real_distribution<double> killAt(0.6 * wholeSeconds, 1.05 * wholeSeconds);
    int rounds = 0, killedBefore = 0, killedAfter = 0;
    const auto budget = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (rounds < 150 && std::chrono::steady_clock::now() < budget) {
        ++rounds;
        SCOPED_TRACE("round " + std::to_string(rounds));
        for (auto& entry : fs::directory_iterator(data)) fs::remove_all(entry.path());
        WriteText(data / "prefs.json", before);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execl("/bin/sh", "sh", "-c", ("exec " + Game(data, args)).c_str(), nullptr);
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(killAt(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        engine::LogCapture log;
        const auto loaded = engine::MakeFilePrefsStore((data / "prefs.json").string())->Load();
        for (auto& line : log.Lines()) ADD_FAILURE() << "the save must never be damaged: " << line.text;
        for (auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
        // Every value is the one from before the level or the one it saved; the level's pay and
        // the next level are never apart.
        for (auto& [key, value] : loaded) {
            bool known = (old.contains(key) && old.at(key) == value) || (after.contains(key) && after.at(key) == value);
            EXPECT_TRUE(known) << key << " = " << value;
        }
        ASSERT_TRUE(loaded.contains("unlocklevel") && loaded.contains("cash"));
        EXPECT_EQ(loaded.at("unlocklevel") == 2, loaded.at("cash") == after.at("cash"));
        (loaded.at("unlocklevel") == 2 ? killedAfter : killedBefore)++;
        if (HasFailure()) break;
    }
    std::cout << "[   info   ] " << rounds << " kills, " << killedBefore << " before the level's save, " << killedAfter
              << " after it\n";
    EXPECT_GT(killedBefore + killedAfter, 0);
}
