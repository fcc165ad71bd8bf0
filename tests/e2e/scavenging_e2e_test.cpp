// The scavenging days in the shipped game, played by scripts: a find on day 9 with the keys
// alone (the panel, the count, hunger and food, a heap giving once, time-up lost after the
// revive is refused), a valuable find's bonus on day 9 paid once through the reward slider,
// and day 10's revive at time-up and the closing screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "run_game.h"

namespace {

std::string PlayScript(const std::string& script, int level, int* status) {
    const auto dir = e2e::ScratchDir("e2e-" + script);
    e2e::RunResult r = e2e::RunCommand(std::string(SKY_BINARY) + " --headless --data-dir " + dir.string() +
                                       " --level " + std::to_string(level) + " --script " SKY_TEST_DATA "/../e2e/" +
                                       script + ".play");
    *status = r.status;
    std::filesystem::remove_all(dir);
    return r.out;
}

TEST(ScavengingDays, PlayedInTheShippedCity) {
    struct Case {
        const char* script;
        int level;
    } cases[] = {{"day9_scavenging", 9}, {"day9_bonus", 9}, {"day10_revive_and_end", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        int status = 0;
        const std::string out = PlayScript(c.script, c.level, &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    }
}

}  // namespace
