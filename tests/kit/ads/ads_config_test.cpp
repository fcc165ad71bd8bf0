/*
 * Checks how ad settings travel from JSON text, or from a file on disk, into an AdsConfig. Two
 * tests hand text straight to ParseAdsConfig, with ErrorOf turning a thrown AdsConfigError into a
 * string to compare. The third writes a real ads.json and goes through AdsService, where a bad
 * file is no longer an exception but a false return, a logged error and default settings.
 */
#include "kit/ads/ads_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "kit/ads/ads_service.h"
#include "tests/kit/ads/ads_fixture.h"

using kit::AdsConfig;
using kit::AdsConfigError;
using kit::ParseAdsConfig;

namespace {

// Only AdsConfigError is caught, so any other exception type escapes and fails the calling test.
// Text that parses yields "(no error)", which matches none of the expected messages.
std::string ErrorOf(const std::string& text) {
    try {
        ParseAdsConfig(text, "ads.json");
    } catch (const AdsConfigError& e) {
        return e.what();
    }
    return "(no error)";
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // The running test's name is part of the path, so a TempDir has to be created inside a
        // test: outside one, current_test_info() is null.
        path = std::filesystem::temp_directory_path() /
               ("skypatrol-ads-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it. Opening truncates, so a second Write replaces the first.
    void Write(const std::string& text) const { std::ofstream(path / "ads.json") << text; }
};

}  // namespace

TEST_F(Ads, SettingsFileReadsEveryKey) {
    // The seed 4000000000 is above the signed 32-bit maximum of 2147483647, so it must be read as
    // unsigned.
    AdsConfig c = ParseAdsConfig(R"({"fillRate": 0.8, "loadLatency": 1.5, "showLength": 30, "failToPlayRate": 0.25,
        "rewardLabel": "gems", "rewardAmount": 3, "consentRequired": true, "seed": 4000000000,
        "expirySeconds": 3600, "bannerHeight": 90})",
                                 "ads.json");
    EXPECT_FLOAT_EQ(c.fillRate, 0.8f);
    EXPECT_FLOAT_EQ(c.loadLatency, 1.5f);
    EXPECT_FLOAT_EQ(c.showLength, 30);
    EXPECT_FLOAT_EQ(c.failToPlayRate, 0.25f);
    EXPECT_EQ(c.rewardLabel, "gems");
    EXPECT_FLOAT_EQ(c.rewardAmount, 3);
    EXPECT_TRUE(c.consentRequired);
    EXPECT_EQ(c.seed, 4000000000u);
    EXPECT_FLOAT_EQ(c.expirySeconds, 3600);
    EXPECT_FLOAT_EQ(c.bannerHeight, 90);

    // An empty object is valid: a missing key keeps its default.
    AdsConfig defaults = ParseAdsConfig("{}", "ads.json");
    EXPECT_FLOAT_EQ(defaults.fillRate, 1);
    EXPECT_FALSE(defaults.consentRequired);
}

TEST_F(Ads, MalformedSettingsSayWhatIsWrong) {
    // The error column holds only the start of the message, so a case need not spell out the full
    // list of known keys or the JSON library's own wording.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"fillRate": 0.5,)", "ads.json: not valid JSON"},
        {R"([1, 2])", "ads.json: expected a JSON object of settings"},
        {R"({"fillrate": 0.5})", "ads.json: unknown setting \"fillrate\" (known: fillRate,"},
        {R"({"fillRate": "half"})", "ads.json: \"fillRate\" must be a number, got \"half\""},
        {R"({"fillRate": 1.5})", "ads.json: \"fillRate\" must be between 0 and 1, got 1.5"},
        {R"({"loadLatency": -1})", "ads.json: \"loadLatency\" must be at least 0, got -1"},
        {R"({"consentRequired": "yes"})", "ads.json: \"consentRequired\" must be true or false"},
        {R"({"seed": 1.5})", "ads.json: \"seed\" must be a whole number"},
        {R"({"seed": -3})", "ads.json: \"seed\" must be a whole number"},
        {R"({"rewardLabel": 5})", "ads.json: \"rewardLabel\" must be a string"},
        {R"({"fillRate": 1e400})", "ads.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {R"({"showLength": 1e300})", "ads.json: \"showLength\" must be at least 0, got 1e+300"},
        {R"({"seed": 1e400})", "ads.json: not valid JSON"},
        {R"({"seed": 18446744073709551615})", "ads.json: \"seed\" must be a whole number"},
        {R"({"rewardLabel": [[[[[[[[[[[[[[[[[[[[[[[["x"]]]]]]]]]]]]]]]]]]]]]]]]})", "ads.json: not valid JSON: nested deeper than 16 levels"},
        {R"({"rewardLabel": [[[[["x"]]]]]})", "ads.json: \"rewardLabel\" must be a string, got [[[...]]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // rfind with position 0 can match only at the very start, which makes this a starts-with
        // test; a mismatch gives npos, not 0.
        EXPECT_EQ(ErrorOf(c.text).rfind(c.error, 0), 0u) << ErrorOf(c.text);
    }
}

TEST_F(Ads, DataDirSettingsApplyOrFallBackToDefaults) {
    TempDir dir;

    EXPECT_FALSE(kit::AdsService::ConfigureFromDataDir(dir.path.string()));  // no file yet
    // The same missing file is an exception at this lower level; ConfigureFromDataDir turns it
    // into false.
    EXPECT_THROW(kit::LoadAdsConfig((dir.path / "ads.json").string()), AdsConfigError);

    dir.Write(R"({"showLength": 12, "seed": 9})");
    EXPECT_TRUE(kit::AdsService::ConfigureFromDataDir(dir.path.string()));
    EXPECT_FLOAT_EQ(kit::AdsService::Config().showLength, 12);
    EXPECT_EQ(kit::AdsService::Config().seed, 9u);

    // Starts over, since the 12 read above could otherwise still be in force and the comparison
    // with the defaults would say nothing about the bad file.
    kit::AdsService::Reset();
    dir.Write(R"({"showLength": "long"})");
    EXPECT_FALSE(kit::AdsService::ConfigureFromDataDir(dir.path.string()));
    EXPECT_FLOAT_EQ(kit::AdsService::Config().showLength, AdsConfig{}.showLength);
    bool reported = false;
    // The return value says only that the load failed, so the reason has to reach the log at Error
    // level.
    for (const engine::LogLine& l : log.Lines())
        if (l.level == engine::LogLevel::Error && l.text.find("\"showLength\" must be a number") != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported);
}
