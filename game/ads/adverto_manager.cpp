/*
 * Gives the game static calls for banners, interstitials, rewarded videos and the consent dialog,
 * backed by one component that lives across scenes. Each public request passes through Use, which
 * makes sure that the ad units are assigned and an instance exists. The instance's Start brings
 * the service up; loads and banner visibility asked for before that are kept in held_ and sent by
 * SendHeldRequests once the listener hears that the service is ready. The ad units, consent state
 * and held requests are static, so they do not depend on which scene is loaded.
 */
#include "game/ads/adverto_manager.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/ads/adverto_event_listener.h"
#include "game/core/game_settings.h"
#include "kit/ads/ads_service.h"

namespace game {
namespace {

using kit::AdsService;

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

std::string Joined(const std::vector<std::string>& units) {
    std::string s;
    for (const std::string& u : units) s += (s.empty() ? "" : ", ") + u;
    return s;
}

// One debug line per request the game sends, so a log at debug level reads as the schedule.
void Sent(const std::string& call) { engine::Log::Debug("ads request: " + call); }

}  // namespace

// All or nothing: the four settings are checked before the first is copied, so one bad unit leaves
// the fields as they were. After a success the settings are not read again until ResetForTests.
// The error pointer may be null.
bool AdvertoManager::AssignAdUnits(std::string* error) {
    if (assigned_) return true;
    const GameSettings& s = GameSettings::Current();
    const std::pair<const char*, const std::string*> units[] = {
        {"banner", &s.bannerAdUnit},
        {"interstitialMM", &s.interstitialMMAdUnit},
        {"interstitialGO", &s.interstitialGOAdUnit},
        {"rewardedVideo", &s.rewardedVideoAdUnit},
    };
    for (const auto& [name, id] : units) {
        if (!IsValidAdUnit(*id)) {
            if (error) *error = std::string("ad unit ") + name + " '" + *id + "' is not 32 lower-case hexadecimal digits";
            return false;
        }
    }
    bannerAd_Id = s.bannerAdUnit;
    interstitial_MM = s.interstitialMMAdUnit;
    interstitial_GO = s.interstitialGOAdUnit;
    RewardedVideo_ID = s.rewardedVideoAdUnit;
    assigned_ = true;
    return true;
}

// Looks in the slot first, then for a component in the scene, and creates an object only when both
// fail. Returns nullptr when there is no current world.
AdvertoManager* AdvertoManager::Instance() {
    if (AdvertoManager* m = instance_.Get()) return m;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    // A scene may hold one that has not woken yet; it becomes the instance.
    if (auto* found = engine::FindObjectOfType<AdvertoManager>()) {
        // Claimed ahead of its Awake, which then finds itself in the slot and carries on as the
        // instance instead of removing itself as a duplicate.
        instance_.Reset(found);
        return found;
    }
    engine::GameObject* o = world->CreateObject("AdvertoManager");
    return o->AddComponent<AdvertoManager>();  // Awake claims the slot
}

// While the units are invalid, each call tries the assignment again and logs the error again.
void AdvertoManager::Use() {
    if (!assigned_) {
        std::string error;
        if (!AssignAdUnits(&error)) engine::Log::Error(error);
    }
    Instance();
}

void AdvertoManager::ResetForTests() {
    instance_.Reset();
    assigned_ = false;
    bannerAd_Id.clear();
    interstitial_MM.clear();
    interstitial_GO.clear();
    RewardedVideo_ID.clear();
    _canCollectPersonalInfo = false;
    _currentConsentStatus = kit::ConsentStatus::Unknown;
    _shouldShowConsentDialog = false;
    _isGdprApplicable.reset();
    // Requests left over from one test must not be sent in the next.
    held_() = {};
}

void AdvertoManager::Awake() {
    if (AdvertoManager* other = instance_.Get(); other && other != this) {
        // The one kept from an earlier scene stays; this one and its listener go, so no
        // notification is handled twice. Every scene carries one so that any can be started
        // first: this is the normal path, not a fault.
        engine::Log::Info("AdvertoManager on " + gameObject().Path() + ": one already runs, this one removes itself");
        // Keeps StartService from starting the service a second time should Start still run on
        // this copy.
        duplicate_ = true;
        if (auto* listener = GetComponent<AdvertoEventListener>()) engine::Destroy(listener);
        // Removes just the component; the object it sits on stays in the scene.
        engine::Destroy(this);
        return;
    }
    instance_.Reset(this);
    engine::DontDestroyOnLoad(&gameObject());
    if (!assigned_) {
        std::string error;
        if (!AssignAdUnits(&error)) engine::Log::Error(error);
    }
    // These lists are what StartService registers, so they must be filled after the assignment
    // above.
    bannerAdUnits = {bannerAd_Id};
    interstitialAdUnits = {interstitial_MM, interstitial_GO};
    rewardedVideoAdUnits = {RewardedVideo_ID};
    // The notifications have to be heard for as long as the service runs.
    if (!GetComponent<AdvertoEventListener>()) gameObject().AddComponent<AdvertoEventListener>();
}

void AdvertoManager::Start() { StartService(); }

void AdvertoManager::StartService() {
    if (duplicate_ || serviceStarted_) return;
    // Set before the check below, so an instance that was refused for its ad units does not try
    // again.
    serviceStarted_ = true;
    if (!assigned_) {
        engine::Log::Error("AdvertoManager: the ads service is not started without valid ad units");
        return;
    }
    Sent("InitializeSdk(" + bannerAdUnits.front() + ", no mediated networks, no legitimate interest, Debug)");
    AdsService::InitializeSdk({bannerAdUnits.front(), {}, false, kit::AdsLogLevel::Debug});
    Sent("RegisterBannerAdUnits(" + Joined(bannerAdUnits) + ")");
    AdsService::RegisterBannerAdUnits(bannerAdUnits);
    Sent("RegisterInterstitialAdUnits(" + Joined(interstitialAdUnits) + ")");
    AdsService::RegisterInterstitialAdUnits(interstitialAdUnits);
    Sent("RegisterRewardedVideoAdUnits(" + Joined(rewardedVideoAdUnits) + ")");
    AdsService::RegisterRewardedVideoAdUnits(rewardedVideoAdUnits);
}

void AdvertoManager::OnDestroy() {
    // A duplicate is destroyed while another instance holds the slot, and must not empty it.
    if (instance_.Get() == this) instance_.Reset();
}

void AdvertoManager::CreateBanner() {
    Use();
    Sent("CreateBanner(" + bannerAd_Id + ", TopLeft)");
    AdsService::CreateBanner(bannerAd_Id, kit::BannerPosition::TopLeft);
}

// Before the service is up only the latest wish is kept: a show followed by a hide ends in a
// single hide request.
void AdvertoManager::ShowBanner() {
    Use();
    if (HoldUntilStarted("SetBannerVisibility(" + bannerAd_Id + ", True)")) {
        held_().bannerVisible = true;
        return;
    }
    Sent("SetBannerVisibility(" + bannerAd_Id + ", True)");
    AdsService::SetBannerVisibility(bannerAd_Id, true);
}

void AdvertoManager::HideBanner() {
    Use();
    if (HoldUntilStarted("SetBannerVisibility(" + bannerAd_Id + ", False)")) {
        held_().bannerVisible = false;
        return;
    }
    Sent("SetBannerVisibility(" + bannerAd_Id + ", False)");
    AdsService::SetBannerVisibility(bannerAd_Id, false);
}

void AdvertoManager::DestroyBanner() {
    Use();
    Sent("DestroyBanner(" + bannerAd_Id + ")");
    AdsService::DestroyBanner(bannerAd_Id);
}

void AdvertoManager::Load_Interstitial(const std::string& adUnit) {
    Use();  // callers pass the field itself, which is assigned by now
    if (HoldUntilStarted("RequestInterstitial(" + adUnit + ")")) {
        // Each unit is held once, however often it is asked for before the start.
        if (std::find(held_().interstitials.begin(), held_().interstitials.end(), adUnit) == held_().interstitials.end())
            held_().interstitials.push_back(adUnit);
        return;
    }
    Sent("RequestInterstitial(" + adUnit + ")");
    AdsService::RequestInterstitial(adUnit, "", "");
}

// Showing is not held back the way loading is; the request goes straight to the service.
void AdvertoManager::Show_Interstitial(const std::string& adUnit) {
    Use();
    Sent("ShowInterstitial(" + adUnit + ")");
    AdsService::ShowInterstitial(adUnit);
}

void AdvertoManager::Load_RewardedVideo() {
    Use();
    if (HoldUntilStarted("RequestRewardedVideo(" + RewardedVideo_ID + ")")) {
        held_().rewardedVideo = true;
        return;
    }
    // A video that is ready is kept rather than requested again. The check comes after the hold,
    // so the service is asked only once it is up.
    if (IsLoaded_RewardedVideo()) return;
    kit::RewardedVideoRequest request;
    request.keywords = "rewarded, video, adverto";
    request.latitude = 37.7833;
    request.longitude = 122.4167;
    request.customerId = "customer101";
    Sent("RequestRewardedVideo(" + RewardedVideo_ID + ")");
    AdsService::RequestRewardedVideo(RewardedVideo_ID, request);
}

void AdvertoManager::Show_RewardedVideo() {
    Use();
    Sent("ShowRewardedVideo(" + RewardedVideo_ID + ")");
    AdsService::ShowRewardedVideo(RewardedVideo_ID);
}

bool AdvertoManager::IsLoaded_RewardedVideo() {
    Use();
    return AdsService::HasRewardedVideo(RewardedVideo_ID);
}

// A function-local static is built on first use, so a request made during static initialisation
// would still find it.
AdvertoManager::Held& AdvertoManager::held_() {
    static Held held;
    return held;
}

// Returns true when the caller must store its request and stop. The call is logged now and once
// more when it is really sent, so a held request shows up twice in the debug log.
bool AdvertoManager::HoldUntilStarted(const std::string& call) {
    if (AdsService::IsSdkInitialized()) return false;
    Sent(call);
    engine::Log::Debug("ads: " + call + " held until the service is up");
    return true;
}

void AdvertoManager::SendHeldRequests() {
    // Taken out before anything is sent. The calls below go through the same hold check, so if the
    // service were still not up they would be stored in the emptied set, not in the list being
    // walked.
    Held held = std::exchange(held_(), Held{});
    // An empty value means that nobody asked, and the banner is then left alone.
    if (held.bannerVisible) *held.bannerVisible ? ShowBanner() : HideBanner();
    for (const std::string& unit : held.interstitials) Load_Interstitial(unit);
    if (held.rewardedVideo) Load_RewardedVideo();
}

// Copies the service's consent answers into the static fields, then starts the consent dialog if
// one is due. Loading is only the first step; the listener shows the dialog when it hears that it
// has loaded.
void AdvertoManager::SdkInitialized() {
    Use();
    _canCollectPersonalInfo = AdsService::CanCollectPersonalInfo();
    _currentConsentStatus = AdsService::CurrentConsentStatus();
    _shouldShowConsentDialog = AdsService::ShouldShowConsentDialog();
    _isGdprApplicable = AdsService::IsGdprApplicable();
    engine::Log::Info(std::string("_canCollectPersonalInfo: ") + TrueFalse(_canCollectPersonalInfo));
    engine::Log::Info(std::string("_currentConsentStatus: ") + kit::ToString(_currentConsentStatus));
    engine::Log::Info(std::string("_shouldShowConsentDialog: ") + TrueFalse(_shouldShowConsentDialog));
    // An unknown answer prints nothing after the label, which sets it apart from "False".
    engine::Log::Info(std::string("_isGdprApplicable: ") + (_isGdprApplicable ? TrueFalse(*_isGdprApplicable) : ""));
    if (AdsService::ShouldShowConsentDialog()) LoadGDPR_Dialog();
}

void AdvertoManager::LoadGDPR_Dialog() {
    Use();
    Sent("LoadConsentDialog()");
    AdsService::LoadConsentDialog();
}

void AdvertoManager::ShowGDPR_Dialog() {
    Use();
    Sent("ShowConsentDialog()");
    AdsService::ShowConsentDialog();
}

using engine::TypeBuilder;
SKY_COMPONENT(AdvertoManager) {
    // Reflection reaches the static fields under these names, so a renamed string breaks whatever
    // looks it up.
    b.Static("bannerAd_Id", &AdvertoManager::bannerAd_Id);
    b.Static("interstitial_MM", &AdvertoManager::interstitial_MM);
    b.Static("interstitial_GO", &AdvertoManager::interstitial_GO);
    b.Static("RewardedVideo_ID", &AdvertoManager::RewardedVideo_ID);
    b.Static("_canCollectPersonalInfo", &AdvertoManager::_canCollectPersonalInfo);
    b.Static("_shouldShowConsentDialog", &AdvertoManager::_shouldShowConsentDialog);
}

}  // namespace game
