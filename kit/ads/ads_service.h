#pragma once
// A local stand-in for an advertising-mediation SDK: banners, interstitials, rewarded videos
// and a consent dialog, with the notifications a real one sends. Nothing leaves the process:
// there is no network and no device identifier; targeting the game passes is only logged, at
// debug level. Fill, latency, show length, playback failures and the reward come from
// AdsConfig, and every draw comes from one generator seeded from it, so a run repeats exactly.
//
// Calls return at once. Their notifications (AdsService::Events()) are queued and delivered on
// a later frame, in order, by a hidden object that survives scene loads. Waits use real time,
// so ads run on while the game is slowed down or paused.
//
// A show runs for showLength seconds and then ends by itself; CloseAd ends it early (a
// rewarded video closed early pays nothing). In a window the service draws test ads above
// everything else (ads_overlay.h).
#include <optional>
#include <string>
#include <vector>

#include "kit/ads/ads_config.h"
#include "kit/ads/ads_events.h"
#include "kit/ads/ads_types.h"

namespace kit {

class AdsService {
public:
    // Behaviour settings; may be changed at any time (the generator is reseeded).
    static void Configure(const AdsConfig& config);
    static const AdsConfig& Config();
    // Reads <dataDir>/ads.json. A missing file keeps the defaults; a malformed one is logged as
    // an error and keeps the defaults. False unless the file was read and applied.
    static bool ConfigureFromDataDir(const std::string& dataDir);
    // Back to a fresh, unconfigured service: no ads, no queue, no subscriptions.
    static void Reset();

    static AdsEvents& Events();

    static void InitializeSdk(const SdkConfiguration& config);
    static bool IsSdkInitialized();
    static void RegisterBannerAdUnits(const std::vector<std::string>& adUnits);
    static void RegisterInterstitialAdUnits(const std::vector<std::string>& adUnits);
    static void RegisterRewardedVideoAdUnits(const std::vector<std::string>& adUnits);

    // Banner: loads after the latency and is visible once loaded unless hidden.
    static void CreateBanner(const std::string& adUnit, BannerPosition position);
    static void SetBannerVisibility(const std::string& adUnit, bool visible);
    static void DestroyBanner(const std::string& adUnit);

    static void RequestInterstitial(const std::string& adUnit, const std::string& keywords = {},
                                    const std::string& userDataKeywords = {});
    static bool IsInterstitialReady(const std::string& adUnit);
    // Not ready, or another ad on screen: logged, nothing shown, no notification.
    static void ShowInterstitial(const std::string& adUnit);

    static void RequestRewardedVideo(const std::string& adUnit, const RewardedVideoRequest& request = {});
    static bool HasRewardedVideo(const std::string& adUnit);
    // Not ready, another ad on screen or a playback failure: rewardedVideoFailedToPlay.
    static void ShowRewardedVideo(const std::string& adUnit, const std::string& customData = {});

    // Consent. Before the SDK is initialised GDPR applicability is unknown (nullopt).
    static bool CanCollectPersonalInfo();
    static ConsentStatus CurrentConsentStatus();
    static bool ShouldShowConsentDialog();
    static std::optional<bool> IsGdprApplicable();
    static void LoadConsentDialog();
    static bool IsConsentDialogLoaded();
    static void ShowConsentDialog();

    // What the player does with what is on screen (the overlay's buttons; tests and bots).
    static void AnswerConsentDialog(bool accept);
    static void CloseAd();  // the close button of an interstitial or rewarded video
    static void ClickAd();  // a tap on the ad itself
    static void ClickBanner(const std::string& adUnit);  // opens the expanded banner
    static void CollapseBanner(const std::string& adUnit);

    // What is on screen, for the overlay and for tests.
    enum class ShowKind { None, Interstitial, RewardedVideo };
    struct ShowView {
        ShowKind kind = ShowKind::None;
        std::string adUnit;
        float secondsLeft = 0;
    };
    struct BannerView {
        BannerPosition position = BannerPosition::TopLeft;
        bool loaded = false;
        bool visible = true;
        bool expanded = false;
        float height = 0;
    };
    static ShowView Showing();
    static std::optional<BannerView> Banner(const std::string& adUnit);
    static std::vector<std::string> Banners();  // every created banner, in name order
    static void Banners(std::vector<std::string>& out);  // the same, reusing out's storage
    static bool IsConsentDialogShowing();
    static int PendingNotifications();

    // Runs due loads and shows, then delivers due notifications. Called once a frame by the
    // service's hidden object; made on the first call into the service.
    static void Pump();
};

}  // namespace kit
