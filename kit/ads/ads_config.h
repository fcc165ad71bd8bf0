#pragma once
// How the local service behaves: a settings file in the data dir (ads.json), for example
//   {"fillRate": 0.8, "loadLatency": 0.5, "showLength": 5, "failToPlayRate": 0.1,
//    "rewardLabel": "coins", "rewardAmount": 10, "consentRequired": true, "seed": 7}
// Every key is optional; unknown keys and wrong types are errors.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kit {

struct AdsConfig {
    float fillRate = 1;        // share of requests (banner, interstitial, rewarded) that get an ad
    float loadLatency = 0.5f;  // real seconds from a request to its loaded or failed notification
    float showLength = 5;      // real seconds an interstitial or rewarded video runs
    float failToPlayRate = 0;  // share of rewarded shows that fail to play
    std::string rewardLabel = "coins";
    float rewardAmount = 10;
    bool consentRequired = false;  // whether GDPR applies and a consent dialog is needed
    std::uint32_t seed = 1;        // for the fill and fail-to-play draws
    float expirySeconds = 0;       // real seconds a loaded ad stays usable; 0 = for ever
    float bannerHeight = 50;       // reported with a banner's loaded notification
};

struct AdsConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws AdsConfigError naming the file and the key for a missing or malformed file.
AdsConfig LoadAdsConfig(const std::string& path);
AdsConfig ParseAdsConfig(const std::string& text, const std::string& nameForErrors);

}  // namespace kit
