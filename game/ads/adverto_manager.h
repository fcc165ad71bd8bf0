#pragma once
// The game's request layer over the ads service: the four ad units, one start-up of the
// service, and class-level operations any scene calls without holding an instance.
// Every call returns at once; nobody depends on its outcome.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "kit/ads/ads_types.h"

namespace game {

class AdvertoManager : public engine::Component {
public:
    // Ad units, from the game settings; assigned once, on first use or at start-up.
    static inline std::string bannerAd_Id;
    static inline std::string interstitial_MM;  // menu flow
    static inline std::string interstitial_GO;  // gameplay flow
    static inline std::string RewardedVideo_ID;

    // Consent as last asked by SdkInitialized; only logged.
    static inline bool _canCollectPersonalInfo = false;
    static inline kit::ConsentStatus _currentConsentStatus = kit::ConsentStatus::Unknown;
    static inline bool _shouldShowConsentDialog = false;
    static inline std::optional<bool> _isGdprApplicable;

    static void CreateBanner();
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void Load_Interstitial(const std::string& adUnit);
    // No readiness test: a show of an ad that is not ready goes to the service as it is.
    static void Show_Interstitial(const std::string& adUnit);
    // Skipped while a rewarded video is ready.
    static void Load_RewardedVideo();
    static void Show_RewardedVideo();
    static bool IsLoaded_RewardedVideo();
    // Caches and logs the consent answers; loads the consent dialog if the service wants it.
    static void SdkInitialized();
    static void LoadGDPR_Dialog();
    static void ShowGDPR_Dialog();

    // Copies the ad units from GameSettings::Current() (once). False with *error if one is
    // not 32 lower-case hexadecimal digits; the fields are then left unassigned.
    static bool AssignAdUnits(std::string* error);
    // The live instance; creates one on a new kept object if no scene provides it.
    static AdvertoManager* Instance();
    // Forgets the ad units, the consent cache and the instance (tests).
    static void ResetForTests();

    // Built when the instance is made; registered with the service at start-up.
    std::vector<std::string> bannerAdUnits;
    std::vector<std::string> interstitialAdUnits;
    std::vector<std::string> rewardedVideoAdUnits;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Initialises the service and registers the ad units, once; Start does it when nothing
    // asked for it earlier (the game's start-up asks before the first scene wakes).
    void StartService();
    // Banner visibility and ad loads asked for before the service was up (a level started
    // straight from the command line asks while the service is still starting) are held and
    // sent once it is; the listener runs this after its own start-up requests.
    static void SendHeldRequests();

private:
    struct Held {
        std::optional<bool> bannerVisible;
        std::vector<std::string> interstitials;
        bool rewardedVideo = false;
    };
    static Held& held_();
    static bool HoldUntilStarted(const std::string& call);
    // Every operation goes through here: ad units assigned, an instance alive.
    static void Use();
    static inline engine::Handle<AdvertoManager> instance_;
    static inline bool assigned_ = false;
    bool duplicate_ = false;
    bool serviceStarted_ = false;
};

}  // namespace game
