/*
 * Simulates an advertising service inside the process, with loads, shows, expiry and consent
 * driven by a clock and a seeded random generator. Public calls check and change one shared State,
 * then schedule work with After or queue a notification with Notify. Pump, run by AdsHost once per
 * frame, fires the due timers and then raises the due notifications, so listeners are not called
 * from inside the call that caused the event. Ad units must be registered and InitializeSdk called
 * before banners or full-screen ads are accepted; consent dialogs also wait for initialisation to
 * finish.
 */
#include "kit/ads/ads_service.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "kit/ads/ads_host.h"

namespace kit {
namespace {

using engine::LogLevel;
using Kind = AdsService::ShowKind;

// Accumulated frame times may land a hair short of a due time.
constexpr double kDueSlack = 1e-6;

// A piece of delayed work. Pump picks the smallest time and, between equal times, the smallest
// order, so timers due together fire in the order they were made.
struct Timer {
    double at;
    long long madeInFrame;  // never fires in the frame it was made
    std::uint64_t order;
    std::function<void()> fire;
};

struct Notice {
    long long frame;  // delivered by the first pump of this frame or later
    std::function<void()> raise;
};

enum class Slot { Empty, Loading, Ready };
// The slot goes from Empty to Loading to Ready, and back to Empty when the load fails or the ad is
// shown or expires. Each load gets a new generation, which lets a timer from an earlier load see
// that it is out of date.
struct FullScreenUnit {
    Slot slot = Slot::Empty;
    std::uint64_t generation = 0;
};

// A banner's generation changes whenever it is created, so the load timer of a replaced banner
// does nothing.
struct BannerState {
    AdsService::BannerView view;
    std::uint64_t generation = 0;
};

// The single full-screen ad on screen; kind None means there is none. endsAt only feeds the
// countdown, as a timer does the ending.
struct Show {
    Kind kind = Kind::None;
    std::string adUnit;
    double endsAt = 0;
    std::uint64_t generation = 0;
};

struct State {
    AdsConfig config;
    // Members are initialised in declaration order, so config must stay above rng for the seed to
    // be ready.
    std::mt19937 rng{config.seed};
    SdkConfiguration sdk;
    bool initCalled = false, initialized = false;
    std::set<std::string> bannerUnits, interstitialUnits, rewardedUnits;
    std::map<std::string, BannerState> banners;
    std::map<std::string, FullScreenUnit> interstitials, rewarded;
    Show show;
    // Empty until initialisation finishes, which is a third case beside yes and no.
    std::optional<bool> gdprApplies;
    ConsentStatus consent = ConsentStatus::Unknown;
    bool dialogLoading = false, dialogLoaded = false, dialogShowing = false;
    std::vector<Timer> timers;
    std::vector<Notice> queue;
    // order numbers the timers. generation is one counter shared by loads, banners and shows; it
    // is raised before use, so 0 means that none was given.
    std::uint64_t order = 0, generation = 0;
    // True only while Pump runs a timer's callback; Notify reads it to choose the delivery frame.
    bool inTimer = false;
};

// Never destroyed: listeners may unsubscribe from static destructors at exit.
State& S() {
    static State* s = new State;
    return *s;
}
// Kept apart from State so that Reset can clear the subscriptions without moving the events.
// References to them, held by listeners and by timer callbacks, stay valid.
AdsEvents& E() {
    static AdsEvents* e = new AdsEvents;
    return *e;
}

// Timer due times and the end of a show are both measured on this clock, so they can be compared
// directly.
double Now() { return engine::Time::unscaledTime; }

// None silences everything, Debug messages need the Debug level, and other messages pass at any
// level but None. Until InitializeSdk stores its configuration, the default log level applies.
void Say(LogLevel level, const std::string& text) {
    AdsLogLevel wanted = S().sdk.logLevel;
    if (wanted == AdsLogLevel::None) return;
    if (level == LogLevel::Debug && wanted != AdsLogLevel::Debug) return;
    engine::Log::Write(level, "ads: " + text);
}

// Raised by a later pump: the next frame for calls, this pump for what a pump itself finishes.
void Notify(std::function<void()> raise) {
    // A call made in frame 10 is stamped 11. A timer fired by frame 10's pump stamps 10 and is
    // heard in that same pump, because the queue is delivered after the timers.
    long long frame = engine::Time::frameCount + (S().inTimer ? 0 : 1);
    S().queue.push_back({frame, std::move(raise)});
}

// A negative delay counts as zero. Even a delay of zero waits for a later frame, since Pump skips
// timers made in the current one.
void After(double seconds, std::function<void()> fire) {
    State& s = S();
    s.timers.push_back({Now() + std::max(0.0, seconds), engine::Time::frameCount, ++s.order, std::move(fire)});
}

// Uniform in [0, 1) from the top bits, so the draws do not depend on the library's distributions.
double Roll() { return double(S().rng() >> 8) / double(1u << 24); }
// Roll stays below 1, so a rate of 1 always fills; the strict comparison means a rate of 0 never
// does.
bool Fills() { return Roll() < S().config.fillRate; }

// An empty string means the call may go ahead. The test is on initCalled, so requests are accepted
// straight after InitializeSdk, before sdkInitialized is raised.
std::string Refusal(const std::set<std::string>& registered, const std::string& unit, const char* kind) {
    if (!S().initCalled) return "the ads service is not initialised";
    if (!registered.count(unit)) return "ad unit " + unit + " is not registered for " + kind;
    return {};
}

// Builds text for the log only. Without permission the targeting details are left out altogether;
// a coordinate of 99999 leaves out the location, which is what RequestInterstitial passes.
std::string Personal(const std::string& userDataKeywords, double lat, double lon, const std::string& customer) {
    if (!AdsService::CanCollectPersonalInfo()) return " (personal targeting withheld: no consent)";
    std::ostringstream out;
    out << " userData='" << userDataKeywords << "'";
    if (lat != 99999 && lon != 99999) out << " location=" << lat << "," << lon;
    if (!customer.empty()) out << " customer='" << customer << "'";
    return out.str();
}

// Runs from the moment the ad is loaded, and an expirySeconds of 0 sets no timer. Capturing units
// and expired by reference works because S() and E() are never destroyed.
void ExpireLater(std::map<std::string, FullScreenUnit>& units, const std::string& unit, std::uint64_t g,
                 AdsEvent<std::string>& expired) {
    if (S().config.expirySeconds <= 0) return;
    After(S().config.expirySeconds, [&units, unit, g, &expired] {
        auto it = units.find(unit);
        // Suppose load 5 is shown and load 6 is ready when the timer of load 5 fires: the
        // generations differ, so the newer ad is kept. An ad already shown fails the Ready test.
        if (it == units.end() || it->second.generation != g || it->second.slot != Slot::Ready) return;
        it->second.slot = Slot::Empty;
        Say(LogLevel::Debug, "ad for " + unit + " expired");
        Notify([unit, &expired] { expired.Raise(unit); });
    });
}

// Shared by interstitials and rewarded videos: a load that fills or not after the latency.
void Load(std::map<std::string, FullScreenUnit>& units, const std::string& unit, AdsEvent<std::string>& loaded,
          AdsEvent<std::string, std::string>& failed, AdsEvent<std::string>& expired) {
    FullScreenUnit& u = units[unit];
    // A second request during a load joins it: there is no new draw, and one notification answers
    // both.
    if (u.slot == Slot::Loading) {
        Say(LogLevel::Debug, "already loading " + unit);
        return;
    }
    // An ad that is ready is announced again, without a new draw and without extending its expiry.
    if (u.slot == Slot::Ready) {
        Notify([unit, &loaded] { loaded.Raise(unit); });
        return;
    }
    u.slot = Slot::Loading;
    u.generation = ++S().generation;
    // Drawn at the request and not when the timer fires, so with a given seed the outcomes follow
    // the order of the requests.
    bool fill = Fills();
    After(S().config.loadLatency, [&units, unit, g = u.generation, fill, &loaded, &failed, &expired] {
        auto it = units.find(unit);
        if (it == units.end() || it->second.generation != g || it->second.slot != Slot::Loading) return;
        if (fill) {
            it->second.slot = Slot::Ready;
            Say(LogLevel::Debug, "loaded " + unit);
            Notify([unit, &loaded] { loaded.Raise(unit); });
            ExpireLater(units, unit, g, expired);
        } else {
            // Back to Empty, so the next request starts a fresh load with its own draw.
            it->second.slot = Slot::Empty;
            Say(LogLevel::Info, "no fill for " + unit);
            Notify([unit, &failed] { failed.Raise(unit, "no fill"); });
        }
    });
}

// The show is copied and cleared first, which leaves the screen free for the next ad. An
// interstitial only reports its dismissal; a rewarded video that ran to the end queues the reward
// before the closed notification, and listeners receive them in that order.
void EndShow(bool ranToTheEnd) {
    Show show = S().show;
    S().show = {};
    const std::string unit = show.adUnit;
    if (show.kind == Kind::Interstitial) {
        Notify([unit] { E().interstitialDismissed.Raise(unit); });
    } else if (show.kind == Kind::RewardedVideo) {
        if (ranToTheEnd) {
            // Copied now, so a Configure call before delivery does not change the reward.
            std::string label = S().config.rewardLabel;
            float amount = S().config.rewardAmount;
            Notify([unit, label, amount] { E().rewardedVideoReceivedReward.Raise(unit, label, amount); });
        }
        Notify([unit] { E().rewardedVideoClosed.Raise(unit); });
    }
}

void StartShow(Kind kind, const std::string& unit) {
    State& s = S();
    s.show = {kind, unit, Now() + s.config.showLength, ++s.generation};
    // With a showLength of 5, a show started at 20 ends at 25. If it is closed at 22 and another
    // starts, the timer at 25 finds a different generation and leaves the new show alone.
    After(s.config.showLength, [g = s.show.generation] {
        if (S().show.generation == g && S().show.kind != Kind::None) EndShow(true);
    });
}

}  // namespace

const char* ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::Denied: return "Denied";
        case ConsentStatus::DoNotTrack: return "DoNotTrack";
        case ConsentStatus::PotentialWhitelist: return "PotentialWhitelist";
        case ConsentStatus::Given: return "Given";
    }
    return "?";
}

const char* ToString(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopLeft: return "TopLeft";
        case BannerPosition::TopCenter: return "TopCenter";
        case BannerPosition::TopRight: return "TopRight";
        case BannerPosition::Centered: return "Centered";
        case BannerPosition::BottomLeft: return "BottomLeft";
        case BannerPosition::BottomCenter: return "BottomCenter";
        case BannerPosition::BottomRight: return "BottomRight";
    }
    return "?";
}

// An event added to AdsEvents needs a line here too, or its subscribers would outlive Reset.
void AdsEvents::ClearAll() {
    sdkInitialized.Clear();
    consentStatusChanged.Clear();
    consentDialogLoaded.Clear();
    consentDialogFailed.Clear();
    consentDialogShown.Clear();
    adLoaded.Clear();
    adFailed.Clear();
    adClicked.Clear();
    adExpanded.Clear();
    adCollapsed.Clear();
    interstitialLoaded.Clear();
    interstitialFailed.Clear();
    interstitialShown.Clear();
    interstitialClicked.Clear();
    interstitialDismissed.Clear();
    interstitialExpired.Clear();
    rewardedVideoLoaded.Clear();
    rewardedVideoFailed.Clear();
    rewardedVideoShown.Clear();
    rewardedVideoFailedToPlay.Clear();
    rewardedVideoReceivedReward.Clear();
    rewardedVideoClosed.Clear();
    rewardedVideoExpired.Clear();
    rewardedVideoClicked.Clear();
    rewardedVideoLeavingApplication.Clear();
}

// Clamps again because a config can also come straight from code, without ParseAdsConfig's checks.
// Reseeding restarts the sequence of draws; loads already under way keep their due time and
// outcome.
void AdsService::Configure(const AdsConfig& config) {
    AdsConfig c = config;
    c.fillRate = std::clamp(c.fillRate, 0.f, 1.f);
    c.failToPlayRate = std::clamp(c.failToPlayRate, 0.f, 1.f);
    c.loadLatency = std::max(c.loadLatency, 0.f);
    c.showLength = std::max(c.showLength, 0.f);
    c.expirySeconds = std::max(c.expirySeconds, 0.f);
    S().config = c;
    S().rng.seed(c.seed);
}

const AdsConfig& AdsService::Config() { return S().config; }

// Returns true only when the file was applied. The file is parsed in full before Configure runs,
// so a bad one changes no setting. The exists check uses an error code, so a failed lookup counts
// as no file instead of throwing.
bool AdsService::ConfigureFromDataDir(const std::string& dataDir) {
    std::string path = (std::filesystem::path(dataDir) / "ads.json").string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        engine::Log::Info("ads: no " + path + ", test ads use their defaults");
        return false;
    }
    try {
        Configure(LoadAdsConfig(path));
        return true;
    } catch (const AdsConfigError& e) {
        engine::Log::Error(std::string("ads: ") + e.what() + "; test ads use their defaults");
        return false;
    }
}

void AdsService::Reset() {
    // Assigns into the same object, so references to S() stay valid. Pending timers, queued
    // notifications, registered units and the configuration all go.
    S() = State{};
    E().ClearAll();
}

AdsEvents& AdsService::Events() { return E(); }

void AdsService::InitializeSdk(const SdkConfiguration& config) {
    // The host has to exist, as its Update is what pumps the timers and notifications made below.
    AdsHost::Ensure();
    State& s = S();
    // Only the first call counts; a later one is ignored even if its configuration differs.
    if (s.initCalled) {
        Say(LogLevel::Info, "already initialised");
        return;
    }
    s.initCalled = true;
    // Stored before the next message, because Say takes the log level from here.
    s.sdk = config;
    Say(LogLevel::Debug, "initialising with ad unit " + config.adUnitId + ", " +
                             std::to_string(config.mediatedNetworks.size()) + " mediated networks, legitimate interest " +
                             (config.allowLegitimateInterest ? "allowed" : "not allowed"));
    // Finishes in a later frame's pump. IsSdkInitialized stays false and IsGdprApplicable empty
    // until then.
    After(0, [] {
        S().initialized = true;
        S().gdprApplies = S().config.consentRequired;
        std::string unit = S().sdk.adUnitId;
        Notify([unit] { E().sdkInitialized.Raise(unit); });
    });
}

bool AdsService::IsSdkInitialized() { return S().initialized; }

// Registrations add up over several calls, and repeated names have no effect. They may come before
// InitializeSdk.
void AdsService::RegisterBannerAdUnits(const std::vector<std::string>& units) {
    S().bannerUnits.insert(units.begin(), units.end());
}
void AdsService::RegisterInterstitialAdUnits(const std::vector<std::string>& units) {
    S().interstitialUnits.insert(units.begin(), units.end());
}
void AdsService::RegisterRewardedVideoAdUnits(const std::vector<std::string>& units) {
    S().rewardedUnits.insert(units.begin(), units.end());
}

void AdsService::CreateBanner(const std::string& unit, BannerPosition position) {
    AdsHost::Ensure();
    State& s = S();
    if (std::string why = Refusal(s.bannerUnits, unit, "banners"); !why.empty()) {
        Say(LogLevel::Info, "banner not created: " + why);
        Notify([unit, why] { E().adFailed.Raise(unit, why); });
        return;
    }
    BannerState& b = s.banners[unit];
    // Creating an existing banner starts it over: loaded, visible and expanded return to their
    // defaults, and the new generation below stops the old load's timer.
    b = {};
    b.view.position = position;
    b.generation = ++s.generation;
    Say(LogLevel::Debug, "creating banner " + unit + " at " + ToString(position));
    bool fill = Fills();
    After(s.config.loadLatency, [unit, g = b.generation, fill] {
        auto it = S().banners.find(unit);
        if (it == S().banners.end() || it->second.generation != g) return;
        if (fill) {
            it->second.view.loaded = true;
            // The height is fixed when the ad loads, and the same value goes into the view and the
            // notification.
            float h = it->second.view.height = S().config.bannerHeight;
            Notify([unit, h] { E().adLoaded.Raise(unit, h); });
        } else {
            Say(LogLevel::Info, "no fill for " + unit);
            Notify([unit] { E().adFailed.Raise(unit, "no fill"); });
        }
    });
}

// Works before the ad has loaded too, since the flag is kept in the view. No notification is sent;
// the overlay picks up the change at its next sync.
void AdsService::SetBannerVisibility(const std::string& unit, bool visible) {
    AdsHost::Ensure();
    auto it = S().banners.find(unit);
    if (it == S().banners.end()) {
        Say(LogLevel::Info, "no banner for ad unit " + unit);
        return;
    }
    it->second.view.visible = visible;
}

// A load still running finds no entry when its timer fires and gives up, but a notification
// already queued is still raised.
void AdsService::DestroyBanner(const std::string& unit) {
    AdsHost::Ensure();
    if (!S().banners.erase(unit)) Say(LogLevel::Info, "no banner for ad unit " + unit);
}

void AdsService::RequestInterstitial(const std::string& unit, const std::string& keywords,
                                     const std::string& userDataKeywords) {
    AdsHost::Ensure();
    if (std::string why = Refusal(S().interstitialUnits, unit, "interstitials"); !why.empty()) {
        Say(LogLevel::Info, "interstitial not requested: " + why);
        Notify([unit, why] { E().interstitialFailed.Raise(unit, why); });
        return;
    }
    Say(LogLevel::Debug, "interstitial request for " + unit + " keywords='" + keywords + "'" +
                             Personal(userDataKeywords, 99999, 99999, {}));
    Load(S().interstitials, unit, E().interstitialLoaded, E().interstitialFailed, E().interstitialExpired);
}

// Uses find, so asking about an unknown unit does not create an entry for it.
bool AdsService::IsInterstitialReady(const std::string& unit) {
    auto it = S().interstitials.find(unit);
    return it != S().interstitials.end() && it->second.slot == Slot::Ready;
}

// A refused show is only logged, whereas ShowRewardedVideo also notifies its listeners of the
// failure.
void AdsService::ShowInterstitial(const std::string& unit) {
    AdsHost::Ensure();
    if (S().show.kind != Kind::None) {
        Say(LogLevel::Info, "interstitial " + unit + " not shown: another ad is on screen");
        return;
    }
    if (!IsInterstitialReady(unit)) {
        Say(LogLevel::Info, "interstitial " + unit + " not shown: none is ready");
        return;
    }
    // The ad is used up here, so another show needs a new request. Its expiry timer will find the
    // slot no longer Ready.
    S().interstitials[unit].slot = Slot::Empty;
    StartShow(Kind::Interstitial, unit);
    Notify([unit] { E().interstitialShown.Raise(unit); });
}

void AdsService::RequestRewardedVideo(const std::string& unit, const RewardedVideoRequest& r) {
    AdsHost::Ensure();
    if (std::string why = Refusal(S().rewardedUnits, unit, "rewarded videos"); !why.empty()) {
        Say(LogLevel::Info, "rewarded video not requested: " + why);
        Notify([unit, why] { E().rewardedVideoFailed.Raise(unit, why); });
        return;
    }
    Say(LogLevel::Debug, "rewarded video request for " + unit + " keywords='" + r.keywords + "' mediation settings " +
                             std::to_string(r.mediationSettings.size()) +
                             Personal(r.userDataKeywords, r.latitude, r.longitude, r.customerId));
    Load(S().rewarded, unit, E().rewardedVideoLoaded, E().rewardedVideoFailed, E().rewardedVideoExpired);
}

bool AdsService::HasRewardedVideo(const std::string& unit) {
    auto it = S().rewarded.find(unit);
    return it != S().rewarded.end() && it->second.slot == Slot::Ready;
}

void AdsService::ShowRewardedVideo(const std::string& unit, const std::string& customData) {
    AdsHost::Ensure();
    // Holding unit by reference is fine because fail runs only during this call; the queued
    // notification takes its own copy.
    auto fail = [&unit](std::string why) {
        Say(LogLevel::Info, "rewarded video " + unit + " failed to play: " + why);
        Notify([unit, why] { E().rewardedVideoFailedToPlay.Raise(unit, why); });
    };
    if (std::string why = Refusal(S().rewardedUnits, unit, "rewarded videos"); !why.empty()) return fail(why);
    if (S().show.kind != Kind::None) return fail("another ad is on screen");
    if (!HasRewardedVideo(unit)) return fail("no rewarded video is ready");
    // Emptied before the draw below, so a video that fails to play is used up as well.
    S().rewarded[unit].slot = Slot::Empty;
    if (!customData.empty()) Say(LogLevel::Debug, "rewarded video custom data '" + customData + "'");
    if (Roll() < S().config.failToPlayRate) return fail("the video could not be played");
    StartShow(Kind::RewardedVideo, unit);
    Notify([unit] { E().rewardedVideoShown.Raise(unit); });
}

// False until initialisation has settled whether GDPR applies. After that it is true where GDPR
// does not apply, and elsewhere only with consent Given.
bool AdsService::CanCollectPersonalInfo() {
    const State& s = S();
    if (!s.gdprApplies) return false;
    return !*s.gdprApplies || s.consent == ConsentStatus::Given;
}

ConsentStatus AdsService::CurrentConsentStatus() { return S().consent; }

// Any answer ends the need to ask: after Denied the status is no longer Unknown, so this stays
// false.
bool AdsService::ShouldShowConsentDialog() {
    return S().gdprApplies.value_or(false) && S().consent == ConsentStatus::Unknown;
}

std::optional<bool> AdsService::IsGdprApplicable() { return S().gdprApplies; }

void AdsService::LoadConsentDialog() {
    AdsHost::Ensure();
    State& s = S();
    auto fail = [](std::string why) {
        Say(LogLevel::Info, "consent dialog not loaded: " + why);
        Notify([why] { E().consentDialogFailed.Raise(why); });
    };
    // Tests initialized and not initCalled, because gdprApplies, read on the next line, is set
    // only when initialisation finishes.
    if (!s.initialized) return fail("the ads service is not initialised");
    if (!s.gdprApplies.value_or(false)) return fail("no consent is needed here");
    // A loaded dialog is announced again at once, while a request during loading shares the
    // notification already on its way.
    if (s.dialogLoaded) return Notify([] { E().consentDialogLoaded.Raise(); });
    if (s.dialogLoading) return;
    s.dialogLoading = true;
    After(s.config.loadLatency, [] {
        if (!S().dialogLoading) return;
        S().dialogLoading = false;
        S().dialogLoaded = true;
        Notify([] { E().consentDialogLoaded.Raise(); });
    });
}

bool AdsService::IsConsentDialogLoaded() { return S().dialogLoaded; }

void AdsService::ShowConsentDialog() {
    AdsHost::Ensure();
    State& s = S();
    if (s.dialogShowing) return;
    if (!s.dialogLoaded) {
        Say(LogLevel::Info, "consent dialog not shown: it is not loaded");
        Notify([] { E().consentDialogFailed.Raise("the consent dialog is not loaded"); });
        return;
    }
    // One load allows one showing; the dialog must be loaded again before it can reappear.
    s.dialogLoaded = false;
    s.dialogShowing = true;
    Notify([] { E().consentDialogShown.Raise(); });
}

void AdsService::AnswerConsentDialog(bool accept) {
    State& s = S();
    if (!s.dialogShowing) {
        Say(LogLevel::Info, "no consent dialog is showing");
        return;
    }
    s.dialogShowing = false;
    ConsentStatus old = s.consent;
    s.consent = accept ? ConsentStatus::Given : ConsentStatus::Denied;
    Say(LogLevel::Debug, std::string("consent ") + ToString(s.consent));
    // Giving the same answer again closes the dialog without a consentStatusChanged.
    if (old == s.consent) return;
    // The permission is worked out after the new status is stored, and captured by value so that
    // listeners get the state that belongs to this change.
    Notify([old, now = s.consent, can = CanCollectPersonalInfo()] { E().consentStatusChanged.Raise(old, now, can); });
}

// Ending early passes false, so a rewarded video closed by the player reports closed but gives no
// reward.
void AdsService::CloseAd() {
    if (S().show.kind == Kind::None) return;
    EndShow(false);
}

// A click leaves the ad on screen. The unit is copied because the notification is raised later,
// when the show may be over.
void AdsService::ClickAd() {
    const Show& show = S().show;
    const std::string unit = show.adUnit;
    if (show.kind == Kind::Interstitial) {
        Notify([unit] { E().interstitialClicked.Raise(unit); });
    } else if (show.kind == Kind::RewardedVideo) {
        Notify([unit] { E().rewardedVideoClicked.Raise(unit); });
        Notify([unit] { E().rewardedVideoLeavingApplication.Raise(unit); });
    }
}

void AdsService::ClickBanner(const std::string& unit) {
    auto it = S().banners.find(unit);
    // Only a banner that can be seen reacts, and one already expanded does not report a second
    // click.
    if (it == S().banners.end() || !it->second.view.loaded || !it->second.view.visible || it->second.view.expanded)
        return;
    it->second.view.expanded = true;
    Notify([unit] { E().adClicked.Raise(unit); });
    Notify([unit] { E().adExpanded.Raise(unit); });
}

void AdsService::CollapseBanner(const std::string& unit) {
    auto it = S().banners.find(unit);
    if (it == S().banners.end() || !it->second.view.expanded) return;
    it->second.view.expanded = false;
    Notify([unit] { E().adCollapsed.Raise(unit); });
}

AdsService::ShowView AdsService::Showing() {
    const Show& s = S().show;
    if (s.kind == Kind::None) return {};
    // The remaining time is clamped because the clock may pass endsAt before a pump ends the show:
    // an end at 25 read at 21.5 gives 3.5, and read at 25.1 gives 0.
    return {s.kind, s.adUnit, float(std::max(0.0, s.endsAt - Now()))};
}

// Returns a copy, so the caller's view does not follow later changes.
std::optional<AdsService::BannerView> AdsService::Banner(const std::string& unit) {
    auto it = S().banners.find(unit);
    if (it == S().banners.end()) return std::nullopt;
    return it->second.view;
}

std::vector<std::string> AdsService::Banners() {
    std::vector<std::string> names;
    Banners(names);
    return names;
}

void AdsService::Banners(std::vector<std::string>& out) {
    // Assigning over the old names keeps their storage: a steady frame allocates nothing.
    out.resize(S().banners.size());
    size_t i = 0;
    // The map is ordered by key, so the names come out sorted.
    for (auto& [name, b] : S().banners) out[i++] = name;
}

bool AdsService::IsConsentDialogShowing() { return S().dialogShowing; }

// Counts queued notifications only; a load still waiting on its timer is not included.
int AdsService::PendingNotifications() { return int(S().queue.size()); }

void AdsService::Pump() {
    State& s = S();
    const double now = Now();
    const long long frame = engine::Time::frameCount;
    // Due timers in time order; what they start waits for a later frame.
    for (;;) {
        // Searches afresh after each timer, because a callback may add timers and invalidate
        // iterators.
        auto due = s.timers.end();
        for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
            // Skipping timers made in this frame also lets the loop end when callbacks keep
            // starting new ones. With the slack, a timer due at 5.5 fires at 5.4999995.
            if (it->madeInFrame >= frame || it->at > now + kDueSlack) continue;
            if (due == s.timers.end() || it->at < due->at || (it->at == due->at && it->order < due->order)) due = it;
        }
        if (due == s.timers.end()) break;
        // Taken out and erased before it runs, since the callback may push into the same vector
        // and move its elements.
        std::function<void()> fire = std::move(due->fire);
        s.timers.erase(due);
        s.inTimer = true;
        fire();
        s.inTimer = false;
    }
    // Handlers may call the service; what they cause is queued for the next frame.
    std::vector<Notice> ready, later;
    // Both halves keep the queue's order, so notifications are raised in the order they were made.
    for (Notice& n : s.queue) (n.frame <= frame ? ready : later).push_back(std::move(n));
    // Replaced before any handler runs. A handler's Notify then adds to this new queue, not to the
    // list being walked below.
    s.queue = std::move(later);
    for (Notice& n : ready) n.raise();
}

}  // namespace kit
