// The scavenging days in the shipped game, played by scripts: a find on day 9 with the keys
// alone (the panel, the count, hunger and food, a heap giving once, time-up lost after the
// revive is refused), and day 10's revive at time-up and the closing screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string PlayScript(const std::string& script, int level, int* status) {
    auto dir = std::filesystem::temp_directory_path() / ("skypatrol-e2e-" + script + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string cmd = std::string(SKY_BINARY) + " --headless --data-dir " + dir.string() + " --level " +
                            std::to_string(level) + " --script " SKY_TEST_DATA "/../e2e/" + script + ".play 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::filesystem::remove_all(dir);
    return out;
}

TEST(ScavengingDays, PlayedInTheShippedCity) {
    struct Case {
        const char* script;
        int level;
    } cases[] = {{"day9_scavenging", 9}, {"day10_revive_and_end", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        int status = 0;
        const std::string out = PlayScript(c.script, c.level, &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    }
}

}  // namespace
