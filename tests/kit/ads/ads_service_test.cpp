/*
 * Drives AdsService through its public calls and checks which notifications follow, in what order
 * and on which frame. Some calls change the service's state at once, such as a shown ad no longer
 * being ready, but notifications wait for a later frame, so the tests call, run frames and then
 * compare. Loads and shows advance on unscaled time and the random draws depend on the configured
 * seed, which is why exact frames and whole sequences can be compared.
 */
#include "kit/ads/ads_service.h"

#include <gtest/gtest.h>

#include "tests/kit/ads/ads_fixture.h"

using namespace engine;
using kit::AdsService;
using kit::ConsentStatus;
using namespace ads_test;

namespace {

// Calls the service from inside a component's Update on a chosen frame, as game code does.
class Caller : public Component {
public:
    // The default of -1 matches no frame, since the count starts at 0 and rises, so the component
    // stays idle until a test picks one.
    long long onFrame = -1;
    size_t heardDuringCall = 0;
    // Borrowed from the test, and must be set before the chosen frame comes round.
    std::vector<Heard>* heard = nullptr;
    void Update() override {
        if (Time::frameCount != onFrame) return;
        size_t before = heard->size();
        AdsService::ShowRewardedVideo(kVideo);
        AdsService::RequestInterstitial(kInter);
        // Anything above zero here would mean that a notification was delivered inside the service
        // call itself.
        heardDuringCall = heard->size() - before;
    }
};

// Subscribes while enabled, the way a game listener does.
class Listener : public Component {
public:
    int rewards = 0;
    int loads = 0;
    // Paired with OnDisable: three subscriptions are added each time and all are dropped again, so
    // switching off and on does not double them.
    void OnEnable() override {
        kit::AdsEvents& e = AdsService::Events();
        subs.Add(e.rewardedVideoLoaded, [this](const std::string&) { ++loads; });
        subs.Add(e.rewardedVideoReceivedReward, [this](const std::string&, const std::string&, float) { ++rewards; });
        // Does nothing when called; it is there to be counted.
        subs.Add(e.sdkInitialized, [](const std::string&) {});
    }
    void OnDisable() override { subs.Clear(); }
    // The handlers above hold a pointer to this component, so the subscriptions must be cleared
    // before it is destroyed.
    kit::AdsSubscriptions subs;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(Ads, NotificationsArriveOnALaterFrameInOrder) {
    // Made before the service's own object, so its Update runs ahead of the service each frame.
    auto* caller = world.CreateObject("caller")->AddComponent<Caller>();
    caller->heard = &heard;
    // With no load latency, the only delay left to measure is that of delivery.
    config.loadLatency = 0;
    AdsService::Configure(config);
    RecordAll(subs, heard);
    // Like the game's listener: initialisation leads to a banner and an interstitial request.
    subs.Add(AdsService::Events().sdkInitialized, [](const std::string&) {
        AdsService::CreateBanner(kBanner, kit::BannerPosition::TopLeft);
        // This runs while a delivery is in progress, which is the case where a notification could
        // slip into the same round.
        AdsService::RequestInterstitial(kInter);
    });
    AdsService::InitializeSdk({kBanner, {}, false, kit::AdsLogLevel::Debug});
    AdsService::RegisterBannerAdUnits({kBanner});
    AdsService::RegisterInterstitialAdUnits({kInter});
    AdsService::RegisterRewardedVideoAdUnits({kVideo});
    // Four service calls have been made and none of them called a handler directly.
    EXPECT_TRUE(heard.empty());
    Run(3);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].what, "sdkInitialized " + kBanner);
    EXPECT_EQ(heard[0].frame, 1);
    EXPECT_EQ(heard[1].what, "adLoaded " + kBanner + " 50");
    EXPECT_EQ(heard[2].what, "interstitialLoaded " + kInter);
    EXPECT_EQ(heard[1].frame, 2);  // asked for inside a handler: not in the same delivery
    EXPECT_EQ(heard[2].frame, 2);

    // A call from game code in the middle of a frame hears nothing until the next frame.
    caller->onFrame = Time::frameCount + 2;
    heard.clear();
    Run(3);
    EXPECT_EQ(caller->heardDuringCall, 0u);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].what, "rewardedVideoFailedToPlay " + kVideo + " no rewarded video is ready");
    EXPECT_EQ(heard[0].frame, caller->onFrame + 1);
    EXPECT_EQ(heard[1].what, "interstitialLoaded " + kInter);  // already loaded: said again
    EXPECT_EQ(heard[1].frame, caller->onFrame + 1);
}

TEST_F(Ads, RewardedVideoIsReadyAfterTheLoadLatencyInRealTime) {
    Init();
    RecordAll(subs, heard);
    Time::timeScale = 0.001f;  // the revive offer slows the game right down; loads go on
    AdsService::RequestRewardedVideo(kVideo);
    // The request counts from this frame, so 30 steps of 1/60 s make up the 0.5 s latency.
    const long long asked = Time::frameCount;
    // One frame short of the latency. At the slowed time scale, 30 frames would add up to only
    // 0.0005 s of game time, so a load on scaled time would still be far from done.
    Run(29);
    EXPECT_FALSE(AdsService::HasRewardedVideo(kVideo));
    EXPECT_TRUE(heard.empty());
    Run(1);
    EXPECT_TRUE(AdsService::HasRewardedVideo(kVideo));
    EXPECT_EQ(Names(), Strings{"rewardedVideoLoaded " + kVideo});
    EXPECT_EQ(heard[0].frame, asked + 30);

    // Shown, it is used up.
    AdsService::ShowRewardedVideo(kVideo);
    EXPECT_FALSE(AdsService::HasRewardedVideo(kVideo));
}

TEST_F(Ads, RewardOnlyWhenTheVideoRanToTheEnd) {
    config.showLength = 3;
    config.rewardLabel = "gems";
    config.rewardAmount = 2.5f;
    AdsService::Configure(config);
    Init();
    RecordAll(subs, heard);

    LoadVideo();
    heard.clear();
    AdsService::ShowRewardedVideo(kVideo);
    RunSeconds(2);
    EXPECT_EQ(AdsService::Showing().kind, AdsService::ShowKind::RewardedVideo);
    // Two of the three seconds have been built up from 120 float steps, so the remainder is
    // compared with a tolerance.
    EXPECT_NEAR(AdsService::Showing().secondsLeft, 1.f, 1e-3f);
    AdsService::CloseAd();
    Run(1);
    EXPECT_EQ(Names(), (Strings{"rewardedVideoShown " + kVideo, "rewardedVideoClosed " + kVideo}));
    RunSeconds(3);
    EXPECT_EQ(heard.size(), 2u);  // the countdown's end pays nothing once closed

    LoadVideo();
    heard.clear();
    // Set after the load, so it is the countdown of the show itself that must ignore the slowed
    // game.
    Time::timeScale = 0.001f;
    AdsService::ShowRewardedVideo(kVideo);
    // This is 174 of the 180 frames, so no reward is due yet. The next 6 frames complete the three
    // seconds and bring the reward, which comes before the close.
    RunSeconds(2.9f);
    EXPECT_EQ(Names(), Strings{"rewardedVideoShown " + kVideo});
    RunSeconds(0.1f);
    EXPECT_EQ(Names(), (Strings{"rewardedVideoShown " + kVideo, "rewardedVideoReceivedReward " + kVideo + " gems 2.5",
                                "rewardedVideoClosed " + kVideo}));
    EXPECT_EQ(AdsService::Showing().kind, AdsService::ShowKind::None);
}

namespace {
// Loads and shows n rewarded videos; true for each that failed to play.
std::vector<bool> PlayMany(Ads& t, std::uint32_t seed, int n) {
    // Builds its own config and leaves the fixture's alone. Both loading and showing take no time,
    // so each round needs only a few frames.
    kit::AdsConfig c;
    c.failToPlayRate = 0.5f;
    c.loadLatency = 0;
    c.showLength = 0;
    c.seed = seed;
    // Restarts the service with the given seed, so that each call begins the random sequence
    // afresh.
    AdsService::Reset();
    AdsService::Configure(c);
    t.Init();
    int failed = 0, shown = 0;
    // These handlers refer to local variables, so they must be gone before the function returns.
    // ClearAll at the end sees to that, and it drops every other subscriber as well.
    AdsService::Events().rewardedVideoFailedToPlay.Add([&](const std::string&, const std::string&) { ++failed; });
    AdsService::Events().rewardedVideoShown.Add([&](const std::string&) { ++shown; });
    std::vector<bool> outcome;
    for (int i = 0; i < n; ++i) {
        t.LoadVideo();
        int before = failed;
        AdsService::ShowRewardedVideo(kVideo);
        // Gives the notification time to arrive and a zero-length show time to finish before the
        // next round starts.
        t.Run(2);
        outcome.push_back(failed > before);
    }
    // Each attempt must end in exactly one of the two notifications.
    EXPECT_EQ(failed + shown, n);
    AdsService::Events().ClearAll();
    return outcome;
}
}  // namespace

TEST_F(Ads, RewardedVideoFailsToPlayAtTheConfiguredRateReproducibly) {
    std::vector<bool> first = PlayMany(*this, 7, 200);
    int failures = int(std::count(first.begin(), first.end(), true));
    // With 200 tries at a rate of 0.5 the mean is 100 and the standard deviation about 7, so 70 to
    // 130 allows more than four deviations either way. The seed is fixed, so the result does not
    // vary between runs.
    EXPECT_GE(failures, 70);
    EXPECT_LE(failures, 130);
    EXPECT_EQ(PlayMany(*this, 7, 200), first);
    // Guards against a seed that is ignored, which would pass the check above just as well.
    EXPECT_NE(PlayMany(*this, 8, 200), first);
}

TEST_F(Ads, ConsentNeededOrNot) {
    EXPECT_EQ(AdsService::IsGdprApplicable(), std::nullopt);  // not known before initialisation
    // While it is unknown whether the rules apply, the answer is no.
    EXPECT_FALSE(AdsService::CanCollectPersonalInfo());

    // accept plays no part when consent is not required, because that case leaves the loop body
    // before any answer is given.
    struct Case {
        bool required;
        bool accept;
    } cases[] = {{false, true}, {true, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.required ? (c.accept ? "required, accepted" : "required, declined") : "not required");
        // RecordAll subscribes again on each pass, so the previous pass's handlers are removed
        // first to keep notifications from being written down twice.
        subs.Clear();
        heard.clear();
        AdsService::Reset();
        config.consentRequired = c.required;
        AdsService::Configure(config);
        Init();
        RecordAll(subs, heard);
        EXPECT_EQ(AdsService::IsGdprApplicable(), std::optional<bool>(c.required));
        // The status stays Unknown even where no consent is needed. Collecting is then allowed
        // because nothing is required, not because anybody agreed.
        EXPECT_EQ(AdsService::CurrentConsentStatus(), ConsentStatus::Unknown);
        EXPECT_EQ(AdsService::ShouldShowConsentDialog(), c.required);
        EXPECT_EQ(AdsService::CanCollectPersonalInfo(), !c.required);

        AdsService::LoadConsentDialog();
        RunSeconds(0.5f);
        if (!c.required) {
            EXPECT_EQ(Names(), Strings{"consentDialogFailed no consent is needed here"});
            EXPECT_FALSE(AdsService::IsConsentDialogLoaded());
            continue;
        }
        EXPECT_EQ(Names(), Strings{"consentDialogLoaded"});
        AdsService::ShowConsentDialog();
        Run(1);
        EXPECT_TRUE(AdsService::IsConsentDialogShowing());
        AdsService::AnswerConsentDialog(c.accept);
        Run(1);
        std::string change = c.accept ? "consentStatusChanged Unknown Given True" : "consentStatusChanged Unknown Denied False";
        EXPECT_EQ(Names(), (Strings{"consentDialogLoaded", "consentDialogShown", change}));
        EXPECT_EQ(AdsService::CanCollectPersonalInfo(), c.accept);
        // Declining counts as an answer too, so the dialog is not asked for again.
        EXPECT_FALSE(AdsService::ShouldShowConsentDialog());
        EXPECT_FALSE(AdsService::IsConsentDialogShowing());
    }
}

TEST_F(Ads, TargetingStaysInTheProcessAndPersonalPartsNeedConsent) {
    config.consentRequired = true;
    AdsService::Configure(config);
    // Debug level is needed because the targeting details are looked for in the log.
    Init(kit::AdsLogLevel::Debug);
    kit::RewardedVideoRequest r;
    r.keywords = "rewarded, video, adverto";
    r.latitude = 37.7833;
    r.longitude = 122.4167;
    r.customerId = "customer101";
    AdsService::RequestRewardedVideo(kVideo, r);
    EXPECT_TRUE(log.Contains("keywords='rewarded, video, adverto'"));
    EXPECT_TRUE(log.Contains("personal targeting withheld"));
    // Keywords are logged without consent, but the customer id must not appear at any level.
    EXPECT_FALSE(log.Contains("customer101"));

    // Lets the first video finish loading, so that it is there to be shown further down.
    RunSeconds(0.5f);
    AdsService::LoadConsentDialog();
    RunSeconds(0.5f);
    AdsService::ShowConsentDialog();
    // The answer follows the show call with no frame between them, so the dialog has to count as
    // showing at once.
    AdsService::AnswerConsentDialog(true);
    // Uses up the loaded video; the three seconds after it outlast the 2 s show, so the second
    // request starts with nothing loaded or on screen.
    AdsService::ShowRewardedVideo(kVideo);
    RunSeconds(3);
    // Emptied so that the matches below can only come from the second request.
    log.Clear();
    AdsService::RequestRewardedVideo(kVideo, r);
    EXPECT_TRUE(log.Contains("customer='customer101'"));
    // 122.4167 appears as 122.417 because the number is written with six significant digits.
    EXPECT_TRUE(log.Contains("location=37.7833,122.417"));
    for (const LogLine& l : log.Lines())
        if (l.text.find("customer101") != std::string::npos) {
            // Even with consent, the customer id may appear only in Debug lines.
            EXPECT_EQ(l.level, LogLevel::Debug);
        }
}

TEST_F(Ads, ListenerSubscriptionsFollowEnableExactly) {
    kit::AdsEvents& e = AdsService::Events();
    auto* listener = world.CreateObject("listener")->AddComponent<Listener>();
    // The last entry is an event the listener does not subscribe to, so it should stay at 0
    // throughout.
    auto counts = [&] {
        return std::vector<int>{e.rewardedVideoLoaded.SubscriberCount(), e.rewardedVideoReceivedReward.SubscriberCount(),
                                e.sdkInitialized.SubscriberCount(), e.rewardedVideoShown.SubscriberCount()};
    };
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 0}));
    listener->SetEnabled(false);
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0}));
    listener->SetEnabled(true);
    // Switching the whole object off and on must have the same effect as switching the component:
    // one subscription each, neither lost nor doubled.
    listener->gameObject().SetActive(false);
    listener->gameObject().SetActive(true);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 0}));

    // A notification that lands while the listener is off does nothing to it.
    Init();
    AdsService::RequestRewardedVideo(kVideo);
    // Switched off while the load is still pending, so the notification arrives with nobody
    // subscribed.
    listener->SetEnabled(false);
    RunSeconds(0.5f);
    EXPECT_TRUE(AdsService::HasRewardedVideo(kVideo));
    EXPECT_EQ(listener->loads, 0);
    listener->SetEnabled(true);
    AdsService::ShowRewardedVideo(kVideo);
    RunSeconds(2);
    EXPECT_EQ(listener->rewards, 1);

    // Destruction has to end in OnDisable as well, or the events would keep handlers that point at
    // a dead component.
    Destroy(&listener->gameObject());
    Run(1);
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(Ads, HandlerRemovedByAnEarlierOneIsNotCalled) {
    kit::AdsEvent<int> ev;
    int second = 0, third = 0;
    // The first handler captures this by reference and reads it when the event is raised, by which
    // time it holds the second handler's id.
    int secondId = 0;
    ev.Add([&](int) { ev.Remove(secondId); });
    secondId = ev.Add([&](int) { ++second; });
    ev.Add([&](int v) { third += v; });
    // The first handler removes the second in the middle of this call. The second must be skipped,
    // and the third must still run although the list changed under the loop.
    ev.Raise(5);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 5);
    EXPECT_EQ(ev.SubscriberCount(), 2);
    // The id has already been removed, so a second removal reports false.
    EXPECT_FALSE(ev.Remove(secondId));
}

TEST_F(Ads, InterstitialShowsForItsLengthOrUntilClosed) {
    Init();
    RecordAll(subs, heard);
    AdsService::ShowInterstitial(kInter);  // nothing ready: nothing happens
    Run(1);
    EXPECT_TRUE(heard.empty());
    // A failed interstitial show is only logged, unlike a rewarded video, which sends a failure
    // notification.
    EXPECT_TRUE(log.Contains("not shown: none is ready"));

    AdsService::RequestInterstitial(kInter);
    RunSeconds(0.5f);
    ASSERT_TRUE(AdsService::IsInterstitialReady(kInter));
    AdsService::ShowInterstitial(kInter);
    // It stops being ready in the call itself, before any frame has run.
    EXPECT_FALSE(AdsService::IsInterstitialReady(kInter));
    Run(1);
    AdsService::ClickAd();
    RunSeconds(2);
    EXPECT_EQ(Names(), (Strings{"interstitialLoaded " + kInter, "interstitialShown " + kInter,
                                "interstitialClicked " + kInter, "interstitialDismissed " + kInter}));

    heard.clear();
    AdsService::RequestInterstitial(kInter);
    RunSeconds(0.5f);
    AdsService::ShowInterstitial(kInter);
    // Only 10 of the 120 frames of the show, so the dismissal that follows must come from CloseAd
    // and not from the timer.
    Run(10);
    AdsService::CloseAd();
    Run(1);
    EXPECT_EQ(Names(), (Strings{"interstitialLoaded " + kInter, "interstitialShown " + kInter,
                                "interstitialDismissed " + kInter}));
    EXPECT_EQ(AdsService::Showing().kind, AdsService::ShowKind::None);
}

TEST_F(Ads, BannerLifecycle) {
    Init();
    RecordAll(subs, heard);
    AdsService::CreateBanner(kBanner, kit::BannerPosition::BottomCenter);
    // The banner exists as soon as it is created, but it is not loaded until the latency has
    // passed.
    EXPECT_FALSE(AdsService::Banner(kBanner)->loaded);
    RunSeconds(0.5f);
    auto b = AdsService::Banner(kBanner);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->loaded);
    EXPECT_TRUE(b->visible);
    EXPECT_EQ(b->position, kit::BannerPosition::BottomCenter);
    AdsService::SetBannerVisibility(kBanner, false);
    EXPECT_FALSE(AdsService::Banner(kBanner)->visible);
    AdsService::ClickBanner(kBanner);  // hidden: cannot be clicked
    AdsService::SetBannerVisibility(kBanner, true);
    AdsService::ClickBanner(kBanner);
    AdsService::CollapseBanner(kBanner);
    Run(1);
    // A single adClicked proves that the click on the hidden banner was ignored.
    EXPECT_EQ(Names(), (Strings{"adLoaded " + kBanner + " 50", "adClicked " + kBanner, "adExpanded " + kBanner,
                                "adCollapsed " + kBanner}));
    AdsService::DestroyBanner(kBanner);
    EXPECT_FALSE(AdsService::Banner(kBanner));

    // No fill, and a unit nobody registered.
    heard.clear();
    // The new fill rate takes effect on a running service, without initialising it again.
    config.fillRate = 0;
    AdsService::Configure(config);
    AdsService::CreateBanner(kBanner, kit::BannerPosition::TopLeft);
    AdsService::CreateBanner("ffffffffffffffffffffffffffffffff", kit::BannerPosition::TopLeft);
    RunSeconds(0.5f);
    // The unregistered unit is refused at once, while the other fails only when its load ends 0.5
    // s later, so it comes first although it was created second.
    EXPECT_EQ(Names(), (Strings{"adFailed ffffffffffffffffffffffffffffffff ad unit ffffffffffffffffffffffffffffffff "
                                "is not registered for banners",
                                "adFailed " + kBanner + " no fill"}));
}

TEST_F(Ads, LoadedAdsExpireWhenConfigured) {
    config.expirySeconds = 1;
    AdsService::Configure(config);
    Init();
    RecordAll(subs, heard);
    AdsService::RequestRewardedVideo(kVideo);
    AdsService::RequestInterstitial(kInter);
    // The one-second life starts when the load finishes, not at the request: loaded at 0.5 s, due
    // to expire at 1.5 s. After 84 frames the video is still there, and 6 more take it to 1.5 s.
    RunSeconds(1.4f);
    EXPECT_TRUE(AdsService::HasRewardedVideo(kVideo));
    RunSeconds(0.1f);
    EXPECT_FALSE(AdsService::HasRewardedVideo(kVideo));
    EXPECT_FALSE(AdsService::IsInterstitialReady(kInter));
    EXPECT_EQ(Names(), (Strings{"rewardedVideoLoaded " + kVideo, "interstitialLoaded " + kInter,
                                "rewardedVideoExpired " + kVideo, "interstitialExpired " + kInter}));
}

TEST_F(Ads, RequestsBeforeInitialisationFail) {
    RecordAll(subs, heard);
    // Init is left out on purpose here. These failures do not wait for the load latency, so one
    // frame is enough to hear them.
    AdsService::RequestRewardedVideo(kVideo);
    AdsService::LoadConsentDialog();
    Run(1);
    EXPECT_EQ(Names(), (Strings{"rewardedVideoFailed " + kVideo + " the ads service is not initialised",
                                "consentDialogFailed the ads service is not initialised"}));
}

TEST_F(Ads, RewardedVideoClickLeavesTheApplication) {
    Init();
    LoadVideo();
    // Recording starts after the load, so the list begins with the show.
    RecordAll(subs, heard);
    AdsService::ShowRewardedVideo(kVideo);
    // The video was used up by the first call, yet the reason given is the ad on screen, so that
    // check comes before the one for a ready video. The first show carries on undisturbed.
    AdsService::ShowRewardedVideo(kVideo);  // one at a time
    Run(1);
    // One click gives two notifications, the click first and then leaving the application.
    AdsService::ClickAd();
    Run(1);
    EXPECT_EQ(Names(), (Strings{"rewardedVideoShown " + kVideo,
                                "rewardedVideoFailedToPlay " + kVideo + " another ad is on screen",
                                "rewardedVideoClicked " + kVideo,
                                "rewardedVideoLeavingApplication " + kVideo}));
}
