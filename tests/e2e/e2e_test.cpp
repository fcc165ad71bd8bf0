// Runs the real binary: headless with play scripts, and in a window under Xvfb with a
// screenshot whose regions are checked.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "run_game.h"

namespace {

std::string Shell(const std::string& cmd, int* status) {
    e2e::RunResult r = e2e::RunCommand(cmd);
    *status = r.status;
    return r.out;
}

std::string TempDir(const std::string& name) { return e2e::ScratchDir("e2e-" + name).string(); }

std::string Game(const std::string& args, const std::string& dataName) {
    return std::string(SKY_BINARY) + " --data-dir " + TempDir(dataName) + " --scenes " SKY_TEST_DATA "/scenes " + args;
}

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// A display of the test's own. Each test searches for a free server number from its own
// start, so two window tests running side by side never race for the same one.
std::string OwnDisplay(int firstServer) {
    return "LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy xvfb-run -a -n " + std::to_string(firstServer) +
           " -s '-screen 0 1280x720x24' ";
}

struct Pixel {
    int r, g, b;
};

}  // namespace

TEST(EndToEnd, HeadlessScriptPassesAndFailingExpectationExitsOne) {
    int status = 0;
    std::string out = Shell(Game("--headless --scene showcase --script " SKY_TEST_DATA "/../e2e/showcase_click.play", "ok"), &status);
    EXPECT_EQ(status, 0) << out;

    std::string bad = TempDir("script") + "/bad.play";
    FILE* f = fopen(bad.c_str(), "w");
    fputs("frames 2\nexpect text Canvas/Panel/Label == \"Nope\"\n", f);
    fclose(f);
    out = Shell(Game("--headless --scene showcase --script " + bad, "bad"), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("bad.play:2: expect text Canvas/Panel/Label == \"Nope\""), std::string::npos) << out;
    EXPECT_NE(out.find("got Press the button"), std::string::npos) << out;
}

TEST(EndToEnd, BrokenSceneAndBadFlagsExitWithAMessage) {
    int status = 0;
    std::string out = Shell(Game("--headless --scene no_such_scene --frames 2", "noscene"), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("no_such_scene.json: cannot open file"), std::string::npos) << out;
    out = Shell(std::string(SKY_BINARY) + " --level 11", &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("--level must be a whole number from 1 to 10"), std::string::npos) << out;
}

TEST(EndToEnd, WindowDrawsTheShowcaseAndTheClickedLabel) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run not installed";
    std::string shot = TempDir("shot") + "/shot.png";
    int status = 0;
    std::string out = Shell(OwnDisplay(140) +
                                Game("--scene showcase --script " SKY_TEST_DATA "/../e2e/showcase_click.play --screenshot " + shot, "win"),
                            &status);
    ASSERT_EQ(status, 0) << out;
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    auto at = [&](int x, int y) {
        const unsigned char* p = img + (y * w + x) * 3;
        return Pixel{p[0], p[1], p[2]};
    };
    auto near = [](Pixel p, Pixel want, int tol) {
        return std::abs(p.r - want.r) <= tol && std::abs(p.g - want.g) <= tol && std::abs(p.b - want.b) <= tol;
    };
    // Sky at the top right, ground at the bottom, the boxes left and right of centre.
    EXPECT_TRUE(near(at(1200, 40), {127, 178, 229}, 40));
    Pixel ground = at(640, 650);
    EXPECT_GT(ground.g, ground.r + 30);
    Pixel red = at(470, 360), blue = at(800, 360);
    EXPECT_GT(red.r, 150) << red.r << "," << red.g << "," << red.b;
    EXPECT_LT(red.b, 100);
    EXPECT_GT(blue.b, 150);
    EXPECT_LT(blue.r, 100);
    // The dark panel at the top left, its green button, and white text pixels of the label.
    Pixel panel = at(60, 200);
    EXPECT_LT(panel.r, 80);
    EXPECT_LT(panel.g, 80);
    Pixel button = at(140, 190);
    EXPECT_GT(button.g, 120);
    EXPECT_LT(button.r, 100);
    int white = 0;
    for (int y = 50; y < 110; ++y)
        for (int x = 100; x < 360; ++x) {
            Pixel p = at(x, y);
            if (p.r > 220 && p.g > 220 && p.b > 220) ++white;
        }
    // "Clicked!" at 56 units is wider than the original label's first word would leave here.
    EXPECT_GT(white, 400);
    stbi_image_free(img);
}

// A turned element is drawn turned (the distance readout's arrow): a square at 45 degrees
// leaves its own corners empty and reaches past the middle of its sides.
TEST(EndToEnd, WindowDrawsATurnedElementTurned) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run not installed";
    std::string shot = TempDir("turned") + "/shot.png";
    int status = 0;
    std::string out = Shell(OwnDisplay(170) +
                                Game("--scene turned_ui --frames 3 --screenshot " + shot, "turned"),
                            &status);
    ASSERT_EQ(status, 0) << out;
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(w, 1280);
    auto yellow = [&](int x, int y) {
        const unsigned char* p = img + (y * w + x) * 3;
        return p[0] > 200 && p[1] > 170 && p[2] < 80;
    };
    // 300 canvas units are 200 pixels here; the centre is (640, 360).
    EXPECT_TRUE(yellow(640, 360));
    for (int dx : {-1, 1})
        for (int dy : {-1, 1}) {
            SCOPED_TRACE(testing::Message() << "corner " << dx << "," << dy);
            EXPECT_FALSE(yellow(640 + dx * 85, 360 + dy * 85));  // the unturned square's corners
        }
    for (auto [x, y] : {std::pair{640 + 125, 360}, {640 - 125, 360}, {640, 360 + 125}, {640, 360 - 125}}) {
        SCOPED_TRACE(testing::Message() << "tip " << x << "," << y);
        EXPECT_TRUE(yellow(x, y));  // past the unturned square's sides, inside the diamond
    }
    stbi_image_free(img);
}

// The shipped scenes, not the test fixtures: from the main menu through level 1 to level 2.
TEST(EndToEnd, PlaysLevelOneFromTheMenuToTheNextLevel) {
    std::string data = TempDir("level1");
    int status = 0;
    std::string out = Shell(std::string(SKY_BINARY) + " --headless --data-dir " + data +
                                " --scene MainMenu --script " SKY_TEST_DATA "/../e2e/level1.play",
                            &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    // What the level paid and unlocked is in the save file once the run has ended.
    std::string prefs;
    if (FILE* f = fopen((data + "/prefs.json").c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, f)) prefs.append(buf, n);
        fclose(f);
    }
    EXPECT_NE(prefs.find("\"cash\": 60"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"unlocklevel\": 2"), std::string::npos) << prefs;
}

TEST(EndToEnd, KitDemoPlaysHeadless) {
    int status = 0;
    std::string out = Shell(Game("--headless --scene kit_demo --script " SKY_TEST_DATA "/../e2e/kit_demo.play", "kitdemo"), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("script failed"), std::string::npos) << out;
}

TEST(EndToEnd, DesktopKeysWorkTheOnScreenControls) {
    int status = 0;
    std::string out = Shell(std::string(SKY_BINARY) + " --headless --data-dir " + TempDir("keys") +
                                " --level 1 --script " SKY_TEST_DATA "/../e2e/desktop_keys.play",
                            &status);
    EXPECT_EQ(status, 0) << out;
}

namespace {
// A play script on the shipped scenes, started straight into a level.
std::string PlayShipped(const std::string& script, const std::string& args, int* status) {
    return Shell(std::string(SKY_BINARY) + " --headless --data-dir " + TempDir(script) + " " + args +
                     " --script " SKY_TEST_DATA "/../e2e/" + script + ".play",
                 status);
}
}  // namespace

TEST(EndToEnd, EveryUseOfAPowerShowsItsEffectOnFootAndInFlight) {
    int status = 0;
    std::string out = PlayShipped("powers", "--level 1", &status);
    EXPECT_EQ(status, 0) << out;
}

TEST(EndToEnd, FlightHoldsItsHeightAtThirtyAndAHundredAndFortyFourFrames) {
    for (const char* frameTime : {"0.0333333", "0.00694444"}) {
        int status = 0;
        std::string out = PlayShipped("flight_hold", std::string("--level 1 --frame-time ") + frameTime, &status);
        EXPECT_EQ(status, 0) << "frame time " << frameTime << "\n" << out;
    }
}

// In the shipped city with the keys alone: into a parked car and round a block, onto a parked
// motorbike and round another, out again each time.
TEST(EndToEnd, DrivesAParkedCarAndRidesAMotorbikeRoundABlock) {
    for (const char* script : {"drive_car", "ride_motorbike"}) {
        SCOPED_TRACE(script);
        int status = 0;
        std::string out = PlayShipped(script, "--level 1", &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    }
}

// The main menu's orbit round the patrol car and the views its pages swing the camera to.
TEST(EndToEnd, MenuCameraOrbitsAndSwingsToEachPagesView) {
    int status = 0;
    std::string out = PlayShipped("menu_views", "--scene MainMenu", &status);
    EXPECT_EQ(status, 0) << out;
}

// The tutorial on a first play and a claimed item on the collected-items panel; the next play,
// on the same save, starts without the tutorial. Tips left to run out only close their box.
TEST(EndToEnd, FirstPlayTutorialAndAClaimedItemOnThePanel) {
    const std::string data = TempDir("items");
    for (const char* script : {"items", "second_play"}) {
        int status = 0;
        std::string out = Shell(std::string(SKY_BINARY) + " --headless --data-dir " + data +
                                    " --level 1 --script " SKY_TEST_DATA "/../e2e/" + script + ".play",
                                &status);
        EXPECT_EQ(status, 0) << script << "\n" << out;
        EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    }
    // Tips left to run out close their box; GOT IT not pressed, the next play on the same save
    // still starts with the tutorial.
    const std::string fresh = TempDir("tips");
    for (int play = 1; play <= 2; ++play) {
        int status = 0;
        std::string out = Shell(std::string(SKY_BINARY) + " --headless --data-dir " + fresh +
                                    " --level 1 --script " SKY_TEST_DATA "/../e2e/tips_run_out.play",
                                &status);
        EXPECT_EQ(status, 0) << "play " << play << "\n" << out;
    }
}
