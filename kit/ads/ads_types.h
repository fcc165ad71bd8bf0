#pragma once
// Values passed to and reported by the advertising service.
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

// Unknown until the player answers the consent dialog (or where consent does not apply).
enum class ConsentStatus { Unknown, Denied, DoNotTrack, PotentialWhitelist, Given };

// How much the service itself writes to the log.
enum class AdsLogLevel { Debug, Info, None };

// Names as they appear in logs and scene data ("Given", "BottomCenter").
const char* ToString(ConsentStatus status);
const char* ToString(BannerPosition position);

struct SdkConfiguration {
    std::string adUnitId;                     // any one of the game's ad units
    std::vector<std::string> mediatedNetworks;
    bool allowLegitimateInterest = false;
    AdsLogLevel logLevel = AdsLogLevel::Info;
};

// Targeting that comes with a rewarded-video request. It never leaves the process; the
// personal parts are only logged (at debug level) while personal information may be collected.
struct RewardedVideoRequest {
    std::vector<std::string> mediationSettings;
    std::string keywords;
    std::string userDataKeywords;
    double latitude = 99999, longitude = 99999;  // 99999: no location given
    std::string customerId;
};

}  // namespace kit
