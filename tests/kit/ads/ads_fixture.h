/*
 * Gives the ads tests a common starting point and a way to compare what the service announced. The
 * clock, the log switch and the service are static state shared by the whole process, so SetUp and
 * TearDown reset them around each test. A typical test calls Init, then RecordAll, advances the
 * world with Run or RunSeconds, and compares Names with an expected list. Recording after Init
 * keeps sdkInitialized out of that list.
 */
#pragma once
// Shared by the ads tests: a world driven frame by frame, a fresh service, and a recorder that
// writes down every notification with the frame it arrived on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "kit/ads/ads_service.h"

namespace ads_test {

using engine::Time;
using kit::AdsService;
using kit::ConsentStatus;

inline const std::string kBanner = "0123456789abcdef0123456789abcdef";
inline const std::string kInter = "11111111111111111111111111111111";
inline const std::string kVideo = "22222222222222222222222222222222";

// One delivered notification: what holds the event name followed by its arguments, separated by
// spaces.
struct Heard {
    long long frame;
    std::string what;
};

// The space goes in only once s has text, so {"adFailed", "u", "no fill"} becomes "adFailed u no
// fill" with nothing in front.
inline std::string Join(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : " ") + p;
    return s;
}

// Default stream formatting drops trailing zeros, so 50 prints as "50" and 2.5 as "2.5", the forms
// the expected strings use.
inline std::string Num(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Writes down every notification with the frame it arrived on.
inline void RecordAll(kit::AdsSubscriptions& subs, std::vector<Heard>& heard) {
    kit::AdsEvents& e = AdsService::Events();
    // Each handler below copies this lambda, so the handlers outlive this function, but they all
    // write through the one reference to heard. The vector must therefore stay alive as long as
    // the subscriptions do.
    auto note = [&heard](std::string what) { heard.push_back({Time::frameCount, std::move(what)}); };
    using U = const std::string&;
    subs.Add(e.sdkInitialized, [=](U u) { note(Join({"sdkInitialized", u})); });
    // Gives for example "consentStatusChanged Unknown Given True": the old status, the new one,
    // then whether personal data may be collected.
    subs.Add(e.consentStatusChanged, [=](ConsentStatus a, ConsentStatus b, bool can) {
        note(Join({"consentStatusChanged", kit::ToString(a), kit::ToString(b), can ? "True" : "False"}));
    });
    subs.Add(e.consentDialogLoaded, [=] { note("consentDialogLoaded"); });
    subs.Add(e.consentDialogFailed, [=](U err) { note(Join({"consentDialogFailed", err})); });
    subs.Add(e.consentDialogShown, [=] { note("consentDialogShown"); });
    subs.Add(e.adLoaded, [=](U u, float h) { note(Join({"adLoaded", u, Num(h)})); });
    subs.Add(e.adFailed, [=](U u, U err) { note(Join({"adFailed", u, err})); });
    subs.Add(e.adClicked, [=](U u) { note(Join({"adClicked", u})); });
    subs.Add(e.adExpanded, [=](U u) { note(Join({"adExpanded", u})); });
    subs.Add(e.adCollapsed, [=](U u) { note(Join({"adCollapsed", u})); });
    subs.Add(e.interstitialLoaded, [=](U u) { note(Join({"interstitialLoaded", u})); });
    subs.Add(e.interstitialFailed, [=](U u, U err) { note(Join({"interstitialFailed", u, err})); });
    subs.Add(e.interstitialShown, [=](U u) { note(Join({"interstitialShown", u})); });
    subs.Add(e.interstitialClicked, [=](U u) { note(Join({"interstitialClicked", u})); });
    subs.Add(e.interstitialDismissed, [=](U u) { note(Join({"interstitialDismissed", u})); });
    subs.Add(e.interstitialExpired, [=](U u) { note(Join({"interstitialExpired", u})); });
    subs.Add(e.rewardedVideoLoaded, [=](U u) { note(Join({"rewardedVideoLoaded", u})); });
    subs.Add(e.rewardedVideoFailed, [=](U u, U err) { note(Join({"rewardedVideoFailed", u, err})); });
    subs.Add(e.rewardedVideoShown, [=](U u) { note(Join({"rewardedVideoShown", u})); });
    subs.Add(e.rewardedVideoFailedToPlay, [=](U u, U err) { note(Join({"rewardedVideoFailedToPlay", u, err})); });
    subs.Add(e.rewardedVideoReceivedReward,
             [=](U u, U label, float amount) { note(Join({"rewardedVideoReceivedReward", u, label, Num(amount)})); });
    subs.Add(e.rewardedVideoClosed, [=](U u) { note(Join({"rewardedVideoClosed", u})); });
    subs.Add(e.rewardedVideoExpired, [=](U u) { note(Join({"rewardedVideoExpired", u})); });
    subs.Add(e.rewardedVideoClicked, [=](U u) { note(Join({"rewardedVideoClicked", u})); });
    subs.Add(e.rewardedVideoLeavingApplication, [=](U u) { note(Join({"rewardedVideoLeavingApplication", u})); });
}

}  // namespace ads_test

// Members are destroyed in reverse order, so subs goes before heard, which its handlers write to,
// and world goes last. Keep that order when adding members.
struct Ads : ::testing::Test {
    engine::World world;
    engine::LogCapture log;
    std::vector<ads_test::Heard> heard;
    kit::AdsSubscriptions subs;
    kit::AdsConfig config;

    void SetUp() override {
        engine::Time::timeScale = 1;
        engine::Time::frameCount = 0;
        engine::Time::time = engine::Time::unscaledTime = engine::Time::realtimeSinceStartup = 0;
        engine::Log::SetStderr(false);
        kit::AdsService::Reset();
        // At 60 frames a second a load takes 30 frames and a show 120. The fixed seed makes the
        // service's random draws repeat from run to run.
        config.loadLatency = 0.5f;
        config.showLength = 2;
        config.seed = 42;
        kit::AdsService::Configure(config);
    }
    void TearDown() override {
        subs.Clear();
        kit::AdsService::Reset();
        // Some tests slow the game to 0.001, and the scale is global.
        engine::Time::timeScale = 1;
        engine::Log::SetStderr(true);
    }
    // Registers one unit for each ad format, then runs a frame so that the initialisation notice
    // is delivered before the test goes on.
    void Init(kit::AdsLogLevel level = kit::AdsLogLevel::Info) {
        kit::AdsService::InitializeSdk({ads_test::kBanner, {}, false, level});
        kit::AdsService::RegisterBannerAdUnits({ads_test::kBanner});
        kit::AdsService::RegisterInterstitialAdUnits({ads_test::kInter});
        kit::AdsService::RegisterRewardedVideoAdUnits({ads_test::kVideo});
        Run(1);
    }
    // Time advances by a fixed step and not by the wall clock, which is what lets tests count
    // exact frames.
    void Run(int frames, float dt = 1 / 60.f) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole
    // number does not lose one: 0.5 s is 30 frames, 1.4 s is 84.
    void RunSeconds(float s) { Run(int(s * 60 + 0.5f)); }
    // Drops the frame numbers, for tests that care only about content and order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const ads_test::Heard& h : heard) out.push_back(h.what);
        return out;
    }
    // Needs Init first, so that the unit is registered. A failed ASSERT leaves only this function,
    // so the calling test still carries on.
    void LoadVideo() {
        kit::AdsService::RequestRewardedVideo(ads_test::kVideo);
        // Stops at the first frame on which the video is ready and gives up after 600 frames, ten
        // seconds of simulated time.
        for (int i = 0; i < 600 && !kit::AdsService::HasRewardedVideo(ads_test::kVideo); ++i) Run(1);
        ASSERT_TRUE(kit::AdsService::HasRewardedVideo(ads_test::kVideo));
    }
};

