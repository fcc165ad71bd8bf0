#pragma once
// Hears the ads service: a rewarded video becoming ready, shown, paying out or failing to
// play drives the revive; the service's start-up creates the banner and the menu
// interstitial; the consent dialog is shown once loaded. The rest is only logged.
// Subscribed exactly while enabled.
#include <string>

#include "engine/core/component.h"
#include "kit/ads/ads_event.h"
#include "kit/ads/ads_types.h"

namespace game {

class AdvertoEventListener : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    void OnSdkInitializedEvent(const std::string& adUnitId);
    void OnConsentStatusChangedEvent(kit::ConsentStatus oldStatus, kit::ConsentStatus newStatus,
                                     bool canCollectPersonalInfo);
    void OnConsentDialogLoadedEvent();
    void OnConsentDialogFailedEvent(const std::string& err);
    void OnConsentDialogShownEvent();
    void OnAdLoadedEvent(const std::string& adUnitId, float height);
    void OnAdFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void OnRewardedVideoLoadedEvent(const std::string& adUnitId);
    void OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoShownEvent(const std::string& adUnitId);
    void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label, float amount);
    void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoClosedEvent(const std::string& adUnitId);

    // "Failed to <action> ad unit <id>", with ": <error>" when there is an error text.
    void AdFailed(const std::string& adUnitId, const std::string& action, const std::string& error);

    int Subscriptions() const { return subs_.Count(); }

private:
    kit::AdsSubscriptions subs_;
    bool videoOnScreen_ = false;  // shown, and neither paid out nor closed yet
};

}  // namespace game
