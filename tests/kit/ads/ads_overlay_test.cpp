/*
 * Checks that the overlay's panels follow the service's state and that pressing their buttons acts
 * on the service in turn. The tests change the service, run at least one frame so that the overlay
 * catches up, inspect or click a panel, and run again before judging the result. The last one adds
 * a UiSystem to see who receives the pointer when an ad covers the game.
 */
#include "kit/ads/ads_overlay.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "kit/ads/ads_host.h"
#include "tests/kit/ads/ads_fixture.h"

using namespace engine;
using namespace ads_test;
using kit::AdsOverlay;

namespace {

// The ASSERT macros cannot be used here because they need a function that returns void.
kit::AdsOverlay& Overlay() {
    kit::AdsHost* host = kit::AdsHost::Ensure();
    EXPECT_NE(host, nullptr);
    EXPECT_NE(host->Overlay(), nullptr);
    return *host->Overlay();
}

// Clicks the button component directly, without a pointer hit test, so this says nothing about
// whether the button can be reached on screen.
void Tap(GameObject* panel, const char* button) {
    GameObject* b = AdsOverlay::ButtonIn(panel, button);
    ASSERT_NE(b, nullptr) << button;
    b->GetComponent<Button>()->Click();
}

}  // namespace

TEST_F(Ads, OverlayRewardedVideoCountsDownAndItsCloseButtonForfeitsTheReward) {
    Init();
    RecordAll(subs, heard);
    LoadVideo();
    heard.clear();
    AdsService::ShowRewardedVideo(kVideo);
    Run(1);
    AdsOverlay& o = Overlay();
    ASSERT_TRUE(o.RewardedVideo()->ActiveInHierarchy());
    EXPECT_FALSE(o.Interstitial()->ActiveInHierarchy());
    // The countdown rounds up: one frame into a 2 s video it still says 2, and with about half a
    // second left it says 1.
    EXPECT_EQ(o.RewardedVideo()->FindChild("Countdown")->GetComponent<Text>()->text, "Reward in 2 s");
    RunSeconds(1.5f);
    EXPECT_EQ(o.RewardedVideo()->FindChild("Countdown")->GetComponent<Text>()->text, "Reward in 1 s");

    Tap(o.RewardedVideo(), "Close");
    Run(1);
    EXPECT_FALSE(o.RewardedVideo()->ActiveInHierarchy());
    // Runs past the video's full length to show that closing early cancelled the reward for good.
    RunSeconds(2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"rewardedVideoShown " + kVideo, "rewardedVideoClosed " + kVideo}));
}

TEST_F(Ads, OverlayConsentButtonsAnswerTheDialog) {
    // SetUp has already applied a config without this flag, so it is applied again before Init.
    // Without it the dialog load would be refused.
    config.consentRequired = true;
    AdsService::Configure(config);
    Init();
    AdsService::LoadConsentDialog();
    RunSeconds(0.5f);
    AdsService::ShowConsentDialog();
    Run(1);
    AdsOverlay& o = Overlay();
    ASSERT_TRUE(o.ConsentDialog()->ActiveInHierarchy());
    Tap(o.ConsentDialog(), "Accept");
    Run(1);
    EXPECT_EQ(AdsService::CurrentConsentStatus(), ConsentStatus::Given);
    EXPECT_FALSE(o.ConsentDialog()->ActiveInHierarchy());
}

TEST_F(Ads, OverlayBannerHangsAtItsPositionAndFollowsVisibility) {
    Init();
    RecordAll(subs, heard);
    AdsService::CreateBanner(kBanner, kit::BannerPosition::BottomCenter);
    Run(1);
    AdsOverlay& o = Overlay();
    ASSERT_NE(o.BannerStrip(kBanner), nullptr);
    EXPECT_FALSE(o.BannerStrip(kBanner)->ActiveSelf());  // not loaded yet
    RunSeconds(0.5f);
    GameObject* strip = o.BannerStrip(kBanner);
    EXPECT_TRUE(strip->ActiveInHierarchy());
    auto* rt = strip->GetComponent<RectTransform>();
    // Anchor and pivot both at (0.5, 0) put the middle of the strip's bottom edge on the middle of
    // the parent's bottom edge.
    EXPECT_EQ(rt->anchorMin, (Vec2{0.5f, 0}));
    EXPECT_EQ(rt->pivot, (Vec2{0.5f, 0}));
    EXPECT_EQ(rt->sizeDelta, (Vec2{640, 100}));

    // One click on the strip both reports the click and opens the expanded panel.
    strip->GetComponent<Button>()->Click();
    Run(1);
    EXPECT_TRUE(o.ExpandedBanner(kBanner)->ActiveInHierarchy());
    Tap(o.ExpandedBanner(kBanner), "Close");
    Run(1);
    EXPECT_FALSE(o.ExpandedBanner(kBanner)->ActiveInHierarchy());

    AdsService::SetBannerVisibility(kBanner, false);
    Run(1);
    EXPECT_FALSE(strip->ActiveSelf());
    AdsService::DestroyBanner(kBanner);
    Run(2);
    // Looked up afresh, because the strip pointer must not be used once the banner is destroyed.
    EXPECT_EQ(o.BannerStrip(kBanner), nullptr);
    // Hiding and destroying the banner add no notification of their own, so the list ends with the
    // collapse.
    EXPECT_EQ(Names(), (std::vector<std::string>{"adLoaded " + kBanner + " 50", "adClicked " + kBanner,
                                                 "adExpanded " + kBanner, "adCollapsed " + kBanner}));
}

TEST_F(Ads, OverlayCoversTheGameAndTakesThePointer) {
    UiSystem ui;
    world.AddSystem(&ui);
    const Vec2 screenBefore = Input::ScreenSize();
    Input::SetScreenSize({1280, 720});
    // A game canvas with a full-screen button of its own, high but below the ads.
    GameObject* game = world.CreateObject("GameCanvas");
    game->AddComponent<Canvas>()->sortingOrder = 100;
    GameObject* pause = world.CreateObject("Pause", game);
    pause->AddComponent<RectTransform>()->StretchToParent();
    pause->AddComponent<Image>();
    pause->AddComponent<Button>();

    Init();
    AdsService::RequestInterstitial(kInter);
    RunSeconds(0.5f);
    // (640, 360) is the centre of the screen. An interstitial that is loaded but not yet shown
    // leaves the pointer to the game.
    EXPECT_EQ(ui.ReceiverAt({640, 360}), pause);
    AdsService::ShowInterstitial(kInter);
    Run(2);
    AdsOverlay& o = Overlay();
    EXPECT_GT(o.Canvas()->GetComponent<Canvas>()->sortingOrder, 100);
    // Away from its buttons the panel itself takes the pointer, so a tap cannot fall through to
    // Pause.
    EXPECT_EQ(ui.ReceiverAt({640, 360}), o.Interstitial());
    GameObject* close = AdsOverlay::ButtonIn(o.Interstitial(), "Close");
    EXPECT_EQ(ui.ReceiverAt(ui.ScreenPointOf(close)), close);
    // ui is a local while the world belongs to the fixture and outlives it, so it has to be taken
    // out before the test returns. The screen size is global and is put back too.
    world.RemoveSystem(&ui);
    Input::SetScreenSize(screenBefore);
}
