/*
 * Routes ads service events to handlers that either pass them on to AdvertoManager, change the
 * state of the game, or write a log line. The rewarded video handlers share two flags:
 * GameConstants::videoIsLoaded tells the game whether a video is ready, and videoOnScreen_ marks
 * one whose outcome is still open. A payout or a playback failure settles that outcome, so a close
 * event counts as a declined revive only when neither came before it.
 */
#include "game/ads/adverto_event_listener.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/ads/adverto_manager.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/results/game_over_script.h"
#include "kit/ads/ads_service.h"

namespace game {
namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Uses the stream's default format, so 1 prints as "1" and 0.5 as "0.5", without the trailing
// zeros of std::to_string.
std::string Decimal(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The result screen of the gameplay scene, or nullptr with a warning saying what was dropped.
GameOverScript* ResultScreen(const char* what) {
    // A missing registry is only a warning, since events can arrive in any scene; a registry
    // without its result screen is an error. Callers get nullptr in both cases and must check for
    // it.
    GameManager* registry = GameManager::Instence.Get();
    if (!registry) {
        engine::Log::Warning(std::string("AdvertoEventListener: ") + what + " outside a gameplay scene changes nothing");
        return nullptr;
    }
    GameOverScript* screen = registry->_gameOverScript.Get();
    if (!screen) engine::Log::Error(std::string("AdvertoEventListener: ") + what + ": the registry has no _gameOverScript");
    return screen;
}

}  // namespace

// Each callback captures this, so the subscriptions must not outlive the component. They are
// collected in subs_ for OnDisable to drop together. Calling this twice without OnDisable in
// between would add a second set, and each event would then be handled twice.
void AdvertoEventListener::OnEnable() {
    using S = const std::string&;
    kit::AdsEvents& e = kit::AdsService::Events();
    subs_.Add(e.sdkInitialized, [this](S unit) { OnSdkInitializedEvent(unit); });
    subs_.Add(e.consentStatusChanged, [this](const kit::ConsentStatus& before, const kit::ConsentStatus& now,
                                             const bool& canCollect) {
        OnConsentStatusChangedEvent(before, now, canCollect);
    });
    subs_.Add(e.consentDialogLoaded, [this] { OnConsentDialogLoadedEvent(); });
    subs_.Add(e.consentDialogFailed, [this](S err) { OnConsentDialogFailedEvent(err); });
    subs_.Add(e.consentDialogShown, [this] { OnConsentDialogShownEvent(); });
    subs_.Add(e.adLoaded, [this](S unit, const float& height) { OnAdLoadedEvent(unit, height); });
    subs_.Add(e.adFailed, [this](S unit, S err) { OnAdFailedEvent(unit, err); });
    subs_.Add(e.interstitialLoaded, [this](S unit) { OnInterstitialLoadedEvent(unit); });
    subs_.Add(e.interstitialFailed, [this](S unit, S err) { OnInterstitialFailedEvent(unit, err); });
    subs_.Add(e.interstitialDismissed, [this](S unit) { OnInterstitialDismissedEvent(unit); });
    subs_.Add(e.rewardedVideoLoaded, [this](S unit) { OnRewardedVideoLoadedEvent(unit); });
    subs_.Add(e.rewardedVideoFailed, [this](S unit, S err) { OnRewardedVideoFailedEvent(unit, err); });
    subs_.Add(e.rewardedVideoShown, [this](S unit) { OnRewardedVideoShownEvent(unit); });
    subs_.Add(e.rewardedVideoReceivedReward, [this](S unit, S label, const float& amount) {
        OnRewardedVideoReceivedRewardEvent(unit, label, amount);
    });
    subs_.Add(e.rewardedVideoFailedToPlay, [this](S unit, S err) { OnRewardedVideoFailedToPlayEvent(unit, err); });
    subs_.Add(e.rewardedVideoClosed, [this](S unit) { OnRewardedVideoClosedEvent(unit); });
}

void AdvertoEventListener::OnDisable() { subs_.Clear(); }

// The order matters. The manager first reads the consent state, then the banner is created, so
// that a held request to show or hide it finds a banner to act on. Held requests go out last.
void AdvertoEventListener::OnSdkInitializedEvent(const std::string&) {
    AdvertoManager::SdkInitialized();
    AdvertoManager::CreateBanner();
    AdvertoManager::Load_Interstitial(AdvertoManager::interstitial_MM);
    AdvertoManager::SendHeldRequests();
}

void AdvertoEventListener::OnConsentStatusChangedEvent(kit::ConsentStatus oldStatus, kit::ConsentStatus newStatus,
                                                       bool canCollectPersonalInfo) {
    engine::Log::Info(std::string("OnConsetStatusChangedEvent: old=") + kit::ToString(oldStatus) +
                      " new=" + kit::ToString(newStatus) + " personalInfoOk=" + TrueFalse(canCollectPersonalInfo));
}

// Second half of the consent sequence: AdvertoManager::SdkInitialized asks for the dialog when one
// is due, and its arrival here puts it on screen.
void AdvertoEventListener::OnConsentDialogLoadedEvent() { AdvertoManager::ShowGDPR_Dialog(); }

void AdvertoEventListener::OnConsentDialogFailedEvent(const std::string& err) {
    engine::Log::Info("OnConsentDialogFailedEvent: " + err);
}

void AdvertoEventListener::OnConsentDialogShownEvent() {
    engine::Log::Info("OnConsentDialogShownEvent: dialog shown");
}

void AdvertoEventListener::OnAdLoadedEvent(const std::string&, float) {}

void AdvertoEventListener::OnAdFailedEvent(const std::string& adUnitId, const std::string& error) {
    AdFailed(adUnitId, "load banner", error);
}

void AdvertoEventListener::OnInterstitialLoadedEvent(const std::string&) {}

void AdvertoEventListener::OnInterstitialFailedEvent(const std::string& adUnitId, const std::string& error) {
    AdFailed(adUnitId, "load interstitial", error);
}

void AdvertoEventListener::OnInterstitialDismissedEvent(const std::string&) {}

void AdvertoEventListener::OnRewardedVideoLoadedEvent(const std::string& adUnitId) {
    GameConstants::videoIsLoaded = true;
    engine::Log::Info("OnRewardedVideoLoadedEvent: " + adUnitId);
}

void AdvertoEventListener::OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error) {
    AdFailed(adUnitId, "load rewarded video", error);
}

void AdvertoEventListener::OnRewardedVideoShownEvent(const std::string& adUnitId) {
    // The ready video is used up once it is shown, so another has to load before the flag is set
    // again.
    GameConstants::videoIsLoaded = false;
    // From here until a payout, a playback failure or a close, the outcome is open.
    videoOnScreen_ = true;
    engine::Log::Info("OnRewardedVideoShownEvent: " + adUnitId);
}

void AdvertoEventListener::OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                                              float amount) {
    // Cleared before the revive is granted, so the close event that follows a payout is not taken
    // for a refusal.
    videoOnScreen_ = false;
    // The revive is the result screen's fixed amount whatever the service pays.
    if (GameOverScript* screen = ResultScreen("a rewarded-video payout")) screen->GetEnergy();
    engine::Log::Info("OnRewardedVideoReceivedRewardEvent for ad unit id " + adUnitId + " currency:" + label +
                      " amount:" + Decimal(amount));
}

void AdvertoEventListener::OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error) {
    // A failed video is settled too; a close event after it must not decline the revive a second
    // time.
    videoOnScreen_ = false;
    // Whatever the scene, the service has no video ready any more.
    GameConstants::videoIsLoaded = false;
    // Without a result screen call, this branch itself brings the player back into the game:
    // controls visible and time at normal speed.
    if (GameManager* registry = GameManager::Instence.Get()) {
        if (engine::GameObject* controls = registry->player_UI.Get())
            controls->SetActive(true);
        else
            engine::Log::Error("AdvertoEventListener: the registry has no player_UI to show");
        // Runs even when the controls were not found, so a missing reference does not also leave
        // the game slowed.
        engine::Time::timeScale = 1;
    } else {
        engine::Log::Warning("AdvertoEventListener: a rewarded video failing to play outside a gameplay scene changes nothing");
    }
    AdFailed(adUnitId, "Play rewarded video", error);
}

void AdvertoEventListener::OnRewardedVideoClosedEvent(const std::string& adUnitId) {
    engine::Log::Info("OnRewardedVideoClosedEvent: " + adUnitId);
    // The flag is copied before it is cleared, because the decision below needs the old value.
    // After shown, rewarded, closed it is false and nothing more happens; after shown, closed it
    // is true and the revive is declined.
    bool withoutReward = videoOnScreen_;
    videoOnScreen_ = false;
    // Closed early pays nothing: the revive counts as declined and play goes on, rather than
    // staying frozen in the revive dialog's slow motion.
    if (withoutReward)
        if (GameOverScript* screen = ResultScreen("a rewarded video closed without a reward"))
            screen->RewardedVideoClosedWithoutReward();
}

// An action of "load banner" for unit X with the error "timeout" gives "Failed to load banner ad
// unit X: timeout". An empty error leaves out the colon as well.
void AdvertoEventListener::AdFailed(const std::string& adUnitId, const std::string& action, const std::string& error) {
    std::string line = "Failed to " + action + " ad unit " + adUnitId;
    if (!error.empty()) line += ": " + error;
    engine::Log::Info(line);
}

using engine::TypeBuilder;
// Makes these handlers callable by name through reflection, for instance from a binding. Renaming
// a string here breaks whatever refers to it, while the service subscriptions in OnEnable do not
// depend on these names.
SKY_COMPONENT(AdvertoEventListener) {
    b.Op("OnConsentDialogLoadedEvent", &AdvertoEventListener::OnConsentDialogLoadedEvent);
    b.Op("OnConsentDialogShownEvent", &AdvertoEventListener::OnConsentDialogShownEvent);
    b.Op("OnSdkInitializedEvent", &AdvertoEventListener::OnSdkInitializedEvent);
    b.Op("OnRewardedVideoLoadedEvent", &AdvertoEventListener::OnRewardedVideoLoadedEvent);
    b.Op("OnRewardedVideoShownEvent", &AdvertoEventListener::OnRewardedVideoShownEvent);
    b.Op("OnRewardedVideoClosedEvent", &AdvertoEventListener::OnRewardedVideoClosedEvent);
}

}  // namespace game
