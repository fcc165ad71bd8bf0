/*
 * Checks how ads service notifications become game state: which events the listener subscribes to,
 * the lines it logs, and what a rewarded video does to health, controls and time scale. Tests
 * start an ad through the manager's static calls or a button operation, run frames until the
 * service raises its events, then read the game's statics and the debug log. Some skip that path
 * and raise an event or call a handler directly. The revive tests need a strict order: service
 * started, gameplay scene loaded, video ready, offer on screen, then the click that accepts it.
 */
#include "game/ads/adverto_event_listener.h"

#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/core/player_character_controller.h"
#include "game/results/game_over_script.h"
#include "tests/game/ads/ads_placements_fixture.h"

using engine::LogLevel;
using engine::Time;
using game::AdvertoEventListener;
using game::AdvertoManager;
using game::GameConstants;
using Strings = std::vector<std::string>;

namespace {

// One row of the table below. The count is a plain function pointer made from a captureless
// lambda, so it asks the service for its events at each call and holds no reference that a reset
// of the service could leave stale.
struct Notification {
    const char* name;
    int (*count)();
    bool heard;  // the listener subscribes to it
};

// A macro because the field name is needed twice, as text for the failure message and as a member
// access. The events carry different arguments, so one pointer-to-member type would not fit them
// all.
#define SKY_NOTE(field, heard) \
    {#field, [] { return kit::AdsService::Events().field.SubscriberCount(); }, heard}

const Notification kNotifications[] = {
    SKY_NOTE(sdkInitialized, true),
    SKY_NOTE(consentStatusChanged, true),
    SKY_NOTE(consentDialogLoaded, true),
    SKY_NOTE(consentDialogFailed, true),
    SKY_NOTE(consentDialogShown, true),
    SKY_NOTE(adLoaded, true),
    SKY_NOTE(adFailed, true),
    SKY_NOTE(adClicked, false),
    SKY_NOTE(adExpanded, false),
    SKY_NOTE(adCollapsed, false),
    SKY_NOTE(interstitialLoaded, true),
    SKY_NOTE(interstitialFailed, true),
    SKY_NOTE(interstitialShown, false),
    SKY_NOTE(interstitialClicked, false),
    SKY_NOTE(interstitialDismissed, true),
    SKY_NOTE(interstitialExpired, false),
    SKY_NOTE(rewardedVideoLoaded, true),
    SKY_NOTE(rewardedVideoFailed, true),
    SKY_NOTE(rewardedVideoShown, true),
    SKY_NOTE(rewardedVideoFailedToPlay, true),
    SKY_NOTE(rewardedVideoReceivedReward, true),
    SKY_NOTE(rewardedVideoClosed, true),
    SKY_NOTE(rewardedVideoExpired, false),
    SKY_NOTE(rewardedVideoClicked, false),
    SKY_NOTE(rewardedVideoLeavingApplication, false),
};
#undef SKY_NOTE

// Compares exact counts, so a doubled subscription (2) fails just as a lost one (0) does. The
// events marked false must stay at 0 even while the listener is enabled.
void ExpectSubscribed(bool enabled) {
    int total = 0;
    for (const Notification& n : kNotifications) {
        EXPECT_EQ(n.count(), enabled && n.heard ? 1 : 0) << n.name;
        total += n.heard;
    }
    // Sums the marks in the table whatever the argument is, so it guards the table itself: a row
    // added, dropped or flipped without the matching change in the listener's count shows up here.
    EXPECT_EQ(total, 16);
}

}  // namespace

// The helpers reach the player through the registry of the gameplay scene, so they may be called
// only while that scene is loaded. Click and the other helpers use ASSERT, which returns from the
// helper itself and not from the test that called it.
struct AdsRevive : AdsPlacements {
    game::GameManager& Registry() { return *game::GameManager::Instence.Get(); }
    float& Health() { return Registry()._vTPController->currentHealth; }
    bool ControlsShown() { return Registry().player_UI->ActiveSelf(); }
    void Click(const char* op) { ASSERT_GT(engine::Reflection::Send(*t->Find("Logic"), op, {}), 0) << op; }

    // As the game plays it: started from the menu, then the gameplay scene and its video.
    void StartLevel() {
        // The service has to be up before the scene loads, because the scene's creation is what
        // asks for the video. Waiting on the flag makes sure that a video is there to accept once
        // the offer appears.
        BootStarted();
        Load("ads_fixture");
        ASSERT_TRUE(RunUntil([] { return GameConstants::videoIsLoaded; }));
    }
    // Time-up with a weak player: the result screen offers the revive.
    void ReachReviveOffer() {
        // The starting value of the sums below: 40 plus the fixed 300 gives 340 after a payout,
        // and 40 must remain when nothing is paid.
        Health() = 40;
        Registry().player_UI->SetActive(true);
        Click("FailChecker");
        ASSERT_TRUE(t->Active("Canvas/Revive"));
        ASSERT_FALSE(ControlsShown());
        ASSERT_FLOAT_EQ(Time::timeScale, 0.001f);
    }
};

TEST_F(AdsPlacements, ListenerHearsExactlyItsSixteenNotificationsWhileEnabled) {
    Boot();
    ExpectSubscribed(false);
    engine::GameObject* o = t->world().CreateObject("Listener");
    auto* listener = o->AddComponent<AdvertoEventListener>();
    {
        SCOPED_TRACE("enabled");
        ExpectSubscribed(true);
        EXPECT_EQ(listener->Subscriptions(), 16);
    }
    listener->SetEnabled(false);
    {
        SCOPED_TRACE("disabled");
        ExpectSubscribed(false);
    }
    listener->SetEnabled(true);
    // The component's own enabled flag stays true here; deactivating its object alone must drop
    // the subscriptions, and reactivating must bring each back once.
    o->SetActive(false);
    {
        SCOPED_TRACE("object deactivated");
        ExpectSubscribed(false);
    }
    o->SetActive(true);
    {
        SCOPED_TRACE("enabled again: no doubles");
        ExpectSubscribed(true);
    }
    engine::Destroy(o);
    t->Frames(1);
    {
        SCOPED_TRACE("destroyed");
        ExpectSubscribed(false);
    }
    // Nobody listening: a rewarded video becoming ready changes nothing.
    kit::AdsService::Events().rewardedVideoLoaded.Raise(RV);
    EXPECT_FALSE(GameConstants::videoIsLoaded);
}

TEST_F(AdsPlacements, VideoIsLoadedIsTrueFromReadyUntilShownOrFailedToPlay) {
    BootStarted();
    EXPECT_FALSE(GameConstants::videoIsLoaded);
    AdvertoManager::Load_RewardedVideo();
    ASSERT_TRUE(RunUntil([] { return GameConstants::videoIsLoaded; }));
    EXPECT_TRUE(Logged(LogLevel::Info, "OnRewardedVideoLoadedEvent: " + RV));

    AdvertoManager::Show_RewardedVideo();
    // The limit of 0.2 s is 12 frames, well short of the show length of 1, so the flag has to fall
    // when the video is shown. A flag cleared at closing would come too late.
    ASSERT_TRUE(RunUntil([] { return !GameConstants::videoIsLoaded; }, 0.2f));
    EXPECT_TRUE(Logged(LogLevel::Info, "OnRewardedVideoShownEvent: " + RV));
    t->Seconds(1.5f);  // paid out and closed
    EXPECT_TRUE(Logged(LogLevel::Info, "OnRewardedVideoClosedEvent: " + RV));
    EXPECT_FALSE(GameConstants::videoIsLoaded);

    AdvertoManager::Load_RewardedVideo();
    ASSERT_TRUE(RunUntil([] { return GameConstants::videoIsLoaded; }));
    // Raised only after the video is ready, so loading succeeds and the failure happens at the
    // show. A rate of 1 makes it certain.
    config.failToPlayRate = 1;
    kit::AdsService::Configure(config);
    AdvertoManager::Show_RewardedVideo();
    ASSERT_TRUE(RunUntil([] { return !GameConstants::videoIsLoaded; }, 0.2f));
    EXPECT_TRUE(Logged(LogLevel::Info, "Failed to Play rewarded video ad unit " + RV + ": the video could not be played"));
}

TEST_F(AdsPlacements, HandlersWriteTheirLines) {
    Boot();
    auto* l = t->world().CreateObject("Listener")->AddComponent<AdvertoEventListener>();
    const std::string U = "00000000000000000000000000000001";
    struct Case {
        std::function<void()> call;
        std::string line;
    } cases[] = {
        {[&] { l->OnAdFailedEvent(U, "no fill"); }, "Failed to load banner ad unit " + U + ": no fill"},
        {[&] { l->OnAdFailedEvent(U, ""); }, "Failed to load banner ad unit " + U},
        {[&] { l->OnInterstitialFailedEvent(U, "no fill"); }, "Failed to load interstitial ad unit " + U + ": no fill"},
        {[&] { l->OnRewardedVideoFailedEvent(U, ""); }, "Failed to load rewarded video ad unit " + U},
        {[&] { l->OnConsentDialogFailedEvent("not loaded"); }, "OnConsentDialogFailedEvent: not loaded"},
        {[&] { l->OnConsentDialogShownEvent(); }, "OnConsentDialogShownEvent: dialog shown"},
        {[&] { l->OnConsentStatusChangedEvent(kit::ConsentStatus::Given, kit::ConsentStatus::Denied, false); },
         "OnConsetStatusChangedEvent: old=Given new=Denied personalInfoOk=False"},
        {[&] { l->OnRewardedVideoClosedEvent(U); }, "OnRewardedVideoClosedEvent: " + U},
    };
    // The handlers are called directly, without events. An empty error text leaves out the colon
    // as well, while a given one is appended after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        c.call();
        EXPECT_TRUE(Logged(LogLevel::Info, c.line));
    }
    // A refusal of the service reaches the same line.
    kit::AdsService::InitializeSdk({B, {}, false, kit::AdsLogLevel::Info});
    // The unit was never registered with the service, so the request is refused; the two frames
    // give the refusal time to arrive as a failure notification.
    kit::AdsService::RequestInterstitial(U);
    t->Frames(2);
    EXPECT_TRUE(Logged(LogLevel::Info, "Failed to load interstitial ad unit " + U + ": ad unit " + U +
                                           " is not registered for interstitials"));
}

TEST_F(AdsPlacements, StartUpNoticeOfAnyAdUnitCreatesTheBannerAndAsksForTheMenuInterstitialOnce) {
    BootStarted();
    Skip();
    // BootStarted has already gone through one start-up, and Skip dropped its requests. This
    // second notice names a unit the game does not use, yet the requests carry the game's own
    // units.
    kit::AdsService::Events().sdkInitialized.Raise("ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(Requests(), (Strings{"SdkInitialized", "CreateBanner(" + B + ", TopLeft)", "RequestInterstitial(" + MM + ")"}));
}

TEST_F(AdsRevive, RewardOfAnyLabelAndAmountGrantsTheFixed300Health) {
    StartLevel();
    struct Case {
        const char* label;
        float amount;
        const char* shown;
    } cases[] = {{"coins", 10, "10"}, {"gems", 2.5f, "2.5"}, {"", 0, "0"}, {"lives", 100000, "100000"}};
    // The cases share one world, and each show uses up its video. The first case finds the one
    // from StartLevel still ready; the later ones have to load their own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        config.rewardLabel = c.label;
        config.rewardAmount = c.amount;
        kit::AdsService::Configure(config);
        AdvertoManager::Load_RewardedVideo();
        ASSERT_TRUE(RunUntil([] { return GameConstants::videoIsLoaded; }));
        ReachReviveOffer();
        Click("RV_Yes");
        EXPECT_FALSE(t->Active("Canvas/Revive"));
        t->Seconds(1.5f);
        // The same 40 + 300 for amounts of 10, 2.5, 0 and 100000: the service's amount reaches the
        // log line but not the health.
        EXPECT_FLOAT_EQ(Health(), 340);
        EXPECT_TRUE(ControlsShown());
        EXPECT_FLOAT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(GameConstants::videoIsLoaded);
        EXPECT_TRUE(Logged(LogLevel::Info, "OnRewardedVideoReceivedRewardEvent for ad unit id " + RV +
                                               " currency:" + c.label + " amount:" + c.shown));
    }
}

TEST_F(AdsRevive, VideoClosedWithoutRewardResumesPlayAsADeclinedOffer) {
    StartLevel();
    ReachReviveOffer();
    Click("RV_Yes");
    // CloseAd needs a video on screen. The 0.3 s that follow stay inside the show length of 1, so
    // the close comes before any reward.
    ASSERT_TRUE(RunUntil([] { return kit::AdsService::Showing().kind == kit::AdsService::ShowKind::RewardedVideo; }));
    t->Seconds(0.3f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.001f) << "slow motion holds while the video plays";
    kit::AdsService::CloseAd();
    t->Frames(2);
    EXPECT_TRUE(ControlsShown());
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    EXPECT_FLOAT_EQ(Health(), 40) << "nothing paid";
    EXPECT_TRUE(Registry()._gameOverScript->no) << "no second offer in this scene";
    EXPECT_TRUE(Logged(LogLevel::Info, "OnRewardedVideoClosedEvent: " + RV));
}

TEST_F(AdsRevive, VideoFailingToPlayInSlowMotionRestoresPlay) {
    StartLevel();
    ReachReviveOffer();
    // Changed after StartLevel, which needs a video that loads; from here on the show fails, and
    // the listener must undo the slow motion with no reward or close to rely on.
    config.failToPlayRate = 1;
    kit::AdsService::Configure(config);
    Click("RV_Yes");
    t->Frames(2);
    EXPECT_TRUE(ControlsShown());
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(GameConstants::videoIsLoaded);
    EXPECT_FLOAT_EQ(Health(), 40);
    EXPECT_TRUE(Logged(LogLevel::Info, "Failed to Play rewarded video ad unit " + RV + ": the video could not be played"));
}

TEST_F(AdsRevive, PayoutOrFailureAfterTheGameplaySceneIsGoneChangesNothing) {
    StartLevel();
    // The manager and its listener outlive the scene change, so notifications still arrive while
    // the player they would act on is gone.
    Load("ads_menu_fixture");  // the registry went with the gameplay scene
    ASSERT_FALSE(game::GameManager::Instence);
    struct Case {
        const char* what;
        float failToPlayRate;
        bool closeEarly;
        std::string warning;
    } cases[] = {
        {"payout", 0, false, "AdvertoEventListener: a rewarded-video payout outside a gameplay scene changes nothing"},
        {"failure to play", 1, false,
         "AdvertoEventListener: a rewarded video failing to play outside a gameplay scene changes nothing"},
        {"closed early", 0, true,
         "AdvertoEventListener: a rewarded video closed without a reward outside a gameplay scene changes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to 0 before loading, since the case before may have left it at 1; the case's own
        // rate is applied once the video is ready.
        config.failToPlayRate = 0;
        kit::AdsService::Configure(config);
        AdvertoManager::Load_RewardedVideo();
        ASSERT_TRUE(RunUntil([] { return AdvertoManager::IsLoaded_RewardedVideo(); }));
        config.failToPlayRate = c.failToPlayRate;
        kit::AdsService::Configure(config);
        Time::timeScale = 0.5f;  // any value the listener has no business changing here
        ASSERT_GT(engine::Reflection::Send(*t->Find("AdsTestPanel"), "ShowRV", {}), 0);
        // Three frames let the show begin, so an early close hits a running video before its
        // payout. The 1.5 s after it carry the payout case past its end.
        t->Frames(3);
        if (c.closeEarly) kit::AdsService::CloseAd();
        t->Seconds(1.5f);
        EXPECT_TRUE(Logged(LogLevel::Warning, c.warning));
        EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
        Time::timeScale = 1;
    }
}
