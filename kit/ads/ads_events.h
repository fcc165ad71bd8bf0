#pragma once
// Every notification of the advertising service. They arrive on the main thread, on a frame
// after the call that caused them, in the order they happened.
#include <string>

#include "kit/ads/ads_event.h"
#include "kit/ads/ads_types.h"

namespace kit {

struct AdsEvents {
    using Unit = std::string;
    using Error = std::string;  // empty when there is nothing to say

    AdsEvent<Unit> sdkInitialized;
    AdsEvent<ConsentStatus, ConsentStatus, bool> consentStatusChanged;  // old, new, may collect personal info
    AdsEvent<> consentDialogLoaded;
    AdsEvent<Error> consentDialogFailed;
    AdsEvent<> consentDialogShown;

    // Banner.
    AdsEvent<Unit, float> adLoaded;  // ad unit, height
    AdsEvent<Unit, Error> adFailed;
    AdsEvent<Unit> adClicked;
    AdsEvent<Unit> adExpanded;
    AdsEvent<Unit> adCollapsed;

    AdsEvent<Unit> interstitialLoaded;
    AdsEvent<Unit, Error> interstitialFailed;
    AdsEvent<Unit> interstitialShown;
    AdsEvent<Unit> interstitialClicked;
    AdsEvent<Unit> interstitialDismissed;
    AdsEvent<Unit> interstitialExpired;

    AdsEvent<Unit> rewardedVideoLoaded;
    AdsEvent<Unit, Error> rewardedVideoFailed;
    AdsEvent<Unit> rewardedVideoShown;
    AdsEvent<Unit, Error> rewardedVideoFailedToPlay;
    AdsEvent<Unit, std::string, float> rewardedVideoReceivedReward;  // ad unit, label, amount
    AdsEvent<Unit> rewardedVideoClosed;
    AdsEvent<Unit> rewardedVideoExpired;
    AdsEvent<Unit> rewardedVideoClicked;
    AdsEvent<Unit> rewardedVideoLeavingApplication;

    // Drops every subscription (tests; shutting the service down).
    void ClearAll();
};

}  // namespace kit
