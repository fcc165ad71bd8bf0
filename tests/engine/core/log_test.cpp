/*
 * Checks the log's two outputs: a size-limited file that rolls over into one older file and pauses
 * while prefs saves fail, and an in-memory capture that keeps a window of recent lines. The file
 * tests log through Log, then read the file back as text and strip the leading times, which differ
 * from run to run. Log settings and the prefs store are shared by the whole process, so a test
 * that changes them has to put them back.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines without their leading time ("2026-12-25 03:53:06.123 ").
std::string Untimed(const std::string& text) {
    // The leading time is 24 characters long with its space. A line that is shorter, or has no
    // dash at index 4, passes unchanged.
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) out += (line.size() > 24 && line[4] == '-' ? line.substr(24) : line) + "\n";
    return out;
}

// A save that always fails, as on a full disk.
class FullDiskStore final : public engine::PrefsStore {
public:
    std::map<std::string, int> Load() override { return {}; }
    bool Write(const std::map<std::string, int>&) override { return false; }
    std::string LastFailure() const override { return "cannot write prefs.json.tmp: No space left on device"; }
};

struct LogFileTest : ::testing::Test {
    void SetUp() override {
        Log::SetStderr(false);
        // The process id keeps test programs running side by side out of each other's folder.
        dir = fs::path(testing::TempDir()) / ("log_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "skypatrol.log";
    }
    void TearDown() override {
        Log::SetFile("");
        engine::Prefs::Use(engine::MakeMemoryPrefsStore());
        Log::SetStderr(true);
        fs::remove_all(dir);
    }
    fs::path dir, path;
};

TEST_F(LogFileTest, GrowsToItsLimitThenStartsAgainKeepingOneOlderFile) {
    ASSERT_TRUE(Log::SetFile(path.string(), 1000));
    // With time and level a line takes about 65 bytes, so 100 lines make some 6,500 and the file
    // rolls over several times.
    for (int i = 0; i < 100; ++i) Log::Info("line " + std::to_string(i) + " of a game that logs a lot");
    EXPECT_LE(fs::file_size(path), 1000u + 64);
    EXPECT_LE(fs::file_size(dir / "skypatrol.log.1"), 1000u + 64);
    const std::string both = Untimed(ReadText(dir / "skypatrol.log.1") + ReadText(path));
    EXPECT_NE(both.find("line 98 of a game that logs a lot\n[info] line 99 "), std::string::npos) << both;
    // Reopening a file already past the limit starts a fresh one.
    Log::SetFile("");
    // Written around Log, so the file is past its limit before Log opens it.
    std::ofstream(path, std::ios::app) << std::string(2000, 'x') << "\n";
    ASSERT_TRUE(Log::SetFile(path.string(), 1000));
    Log::Info("after");
    EXPECT_EQ(Untimed(ReadText(path)), "[info] after\n");
}

// While saves fail the log file takes none of the room the save needs; once one works it goes on.
TEST_F(LogFileTest, FailingSavesHoldTheLogFileUntilOneWorks) {
    ASSERT_TRUE(Log::SetFile(path.string()));
    engine::Prefs::Use(std::make_unique<FullDiskStore>());
    Log::Info("before");
    // Without a change Save would have nothing to write and would not fail.
    engine::Prefs::SetInt("cash", 10);
    engine::Prefs::Save();
    EXPECT_TRUE(engine::Prefs::SavingFails());
    Log::Error("while the disk is full");
    engine::Prefs::Use(engine::MakeMemoryPrefsStore());
    EXPECT_FALSE(engine::Prefs::SavingFails());
    Log::Info("after");
    std::string text = ReadText(path);
    EXPECT_NE(text.find("before"), std::string::npos);
    // The held line is dropped for good, not written later.
    EXPECT_EQ(text.find("while the disk is full"), std::string::npos);
    EXPECT_NE(text.find("after"), std::string::npos);
}

}  // namespace

TEST(LogCaptureTest, KeepsAWindowOfTheLatestLines) {
    engine::Log::SetStderr(false);
    engine::LogCapture log;
    log.SetLimit(3);
    // Texts of different lengths: what is kept moves up its buffer each time old lines go.
    auto text = [](int i) { return "line " + std::string(size_t(i % 4) * 7, '-') + std::to_string(i); };
    for (int i = 0; i < 20; ++i) i % 3 ? Log::Info(text(i)) : Log::Warning(text(i));
    engine::Log::SetStderr(true);
    const std::vector<engine::LogLine> lines = log.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_LE(lines.size(), 6u);
    for (size_t k = 0; k < lines.size(); ++k) {
        const int i = 20 - int(lines.size()) + int(k);
        EXPECT_EQ(lines[k].text, text(i));
        EXPECT_EQ(lines[k].level, i % 3 ? engine::LogLevel::Info : engine::LogLevel::Warning);
    }
    EXPECT_TRUE(log.Has(text(17)));
    EXPECT_TRUE(log.Contains("-19"));
    EXPECT_FALSE(log.Has(text(0)));
    EXPECT_FALSE(log.Contains("line 0"));
}
