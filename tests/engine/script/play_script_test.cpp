/*
 * Feeds short command scripts to PlayScript and checks the error or failure text that comes back.
 * Malformed text goes straight to Parse, which throws; everything else goes through Play, which
 * parses the script, advances a showcase world frame by frame and turns the outcome into one
 * string. The time scale is global rather than part of that world, so scripts that change it must
 * put it back to 1.
 */
#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/script/play_script.h"
#include "tests/support/test_world.h"

using engine::PlayScript;

namespace {

// Runs a script against the showcase scene; returns the failure text ("" when it passed).
std::string Play(const std::string& text, int maxFrames = 600) {
    // Each call builds its own world, so scripts cannot lean on each other: one table case stores
    // 25 in prefs cash, yet the last one expects to find null there.
    test::TestWorld t("showcase");
    // A ScriptError thrown here is not caught, so bad values such as "frames 1e30" must parse and
    // fail only when the command runs.
    PlayScript s = PlayScript::Parse(text, "t.play");
    for (int i = 0; i < maxFrames; ++i) {
        PlayScript::Status st = PlayScript::Status::Running;
        // The callback writes st through its reference during Step, so the checks below see this
        // frame's result. Each frame hands the script 1/60 s, making the default 600 frames 10
        // seconds.
        t.runtime().Step([&] { st = s.BeforeFrame(t.world(), t.log(), 1 / 60.f); });
        if (st == PlayScript::Status::Done) return "";
        if (st == PlayScript::Status::Failed) return s.Failure();
    }
    // Running out of frames has its own text, so a stuck script fails a check for "" instead of
    // hanging the test.
    return "still running";
}

}  // namespace

TEST(PlayScript, MalformedLinesAreRejectedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"frames 1\njump 3\n", "t.play:2: unknown command 'jump'"},
        {"# comment\n\nexpect text \"Canvas/Panel\n", "t.play:3: unclosed quote or bracket"},
    };
    for (const Case& c : cases) {
        try {
            PlayScript::Parse(c.text, "t.play");
            // Without this, a malformed script that parsed would pass unnoticed. It does not stop
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::ScriptError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(PlayScript, ExpectationsCompareAndReportWhatTheyGot) {
    struct Case {
        const char* script;
        const char* failure;  // "" passes; otherwise a part of the failure text
    } cases[] = {
        {"expect text Canvas/Panel/Label == \"Press the button\"", ""},
        {"expect text Canvas/Panel/Label contains button", ""},
        {"expect text Canvas/Panel/Label != \"Press the button\"", "expected != Press the button, got Press the button"},
        {"set timescale 0.5\nexpect timescale < 0.6\nexpect timescale > 0.4\nset timescale 1", ""},
        {"expect timescale > 2", "expected > 2, got 1"},
        {"set prefs cash 25\nexpect prefs cash == 25", ""},
        {"expect prefs nothing == 0", "got null"},
        {"expect active Canvas/Panel == true\nset active Canvas/Panel false\nexpect active Canvas/Panel/Label == false", ""},
        {"expect color Canvas/Panel/Label == \"#ffffff\"", ""},
        {"expect color Canvas/Panel/Button == [0.188, 0.627, 0.314, 1]", ""},
        {"expect field Text.fontSize > 10", ""},
        {"expect field Nope.x == 1", "unknown type in Nope.x"},
        {"log \"hello\"\nexpect log \"script: hello\"\nexpect log contains hell", ""},
        {"expect log \"never written\"", "no log line equals \"never written\""},
        {"call Text.SetText \"from a script\"\nexpect text Canvas/Panel/Label == \"from a script\"", ""},
        {"click Canvas/Nowhere", "no object at Canvas/Nowhere"},
        // Numbers beyond what the subject holds are refused, never converted.
        {"set prefs cash 1e300", "cannot set: expected a whole number from -2147483648 to 2147483647, got 1e+300"},
        {"set prefs cash 2147483648", "cannot set: expected a whole number from -2147483648 to 2147483647"},
        {"set prefs cash 99999999999999999999999", "cannot set: expected a whole number from"},
        {"set prefs cash 12.5", "cannot set: expected a whole number from"},
        {"set timescale 1e300", "cannot set: expected a number of 0 or more"},
        {"set timescale -1", "cannot set: expected a number of 0 or more"},
        {"set field Text.fontSize 1e300", "cannot set: expected a number, got 1e+300"},
        {"set active Canvas/Panel 3", "cannot set: expected true or false"},
        {"frames 1e30", "expected a whole number of frames"},
        {"frames -1", "expected a whole number of frames"},
        {"frames 99999999999999999999", "expected a whole number of frames"},
        {"wait nan", "expected a number of seconds from 0 to 1e7"},
        {"wait inf", "expected a number of seconds from 0 to 1e7"},
        {"wait -2", "expected a number of seconds from 0 to 1e7"},
        {"axis Horizontal nan", "expected a number for the axis"},
        {"call Text.SetFontSize 1e400", "the argument of Text.SetFontSize must be a finite number"},
        {"call Text.SetFontSize nan", "the argument of Text.SetFontSize must be a finite number"},
        {"expect prefs cash == [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]", "expected == [[[[[[[[[[[[[[[[[[[[1], got null"},
    };
    for (const Case& c : cases) {
        // The leading command lets the scene run one frame before the case's own first command.
        std::string got = Play(std::string("frames 1\n") + c.script + "\n");
        // Passing cases need an exact comparison, because find("") succeeds at position 0 in any
        // string and would accept every failure.
        if (std::string(c.failure).empty())
            EXPECT_EQ(got, "") << c.script;
        else
            EXPECT_NE(got.find(c.failure), std::string::npos) << c.script << "\n got: " << got;
    }
}

TEST(PlayScript, ClicksAreRefusedOnInactiveOrCoveredObjects) {
    // The plain click has to work first, otherwise the refusals below would prove nothing.
    EXPECT_EQ(Play("frames 1\nclick Canvas/Panel/Button\nframes 2\nexpect text Canvas/Panel/Label == Clicked!\n"), "");
    std::string inactive = Play("frames 1\nset active Canvas/Panel/Button false\nclick Canvas/Panel/Button\n");
    EXPECT_NE(inactive.find("refused: Canvas/Panel/Button is inactive"), std::string::npos) << inactive;
    // An image laid over the button blocks the click.
    std::string covered = Play("frames 1\nset active Canvas/Cover true\nframes 1\nclick Canvas/Panel/Button\n");
    EXPECT_NE(covered.find("covered"), std::string::npos) << covered;
}

TEST(PlayScript, WaitCountsRealTimeAndTapReleasesNextFrame) {
    // 40 frames are about 0.67 s of real time, enough for a 0.5 s wait of about 30 frames. Counted
    // in scaled time, the wait would take 500 s.
    EXPECT_EQ(Play("set timescale 0.001\nwait 0.5\nexpect timescale == 0.001\nset timescale 1\n", 40), "");
    // One second needs about 60 frames, so a limit of 40 must catch the script still waiting.
    EXPECT_EQ(Play("set timescale 0.001\nwait 1\n", 40), "still running");
    // The script above has no command to restore the scale, so 0.001 would otherwise carry over
    // into later tests in the same process.
    engine::Time::timeScale = 1;
}
