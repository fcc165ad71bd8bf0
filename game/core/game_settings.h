#pragma once
// The game's configuration: store and link addresses and the four ad-unit identifiers.
// Read once at start-up from <data dir>/settings.json; absent keys keep their defaults.
//
//   {"packageName": "com.example.skypatrol", "developerName": "Sky Patrol Games",
//    "storeHost": "https://play.google.com", "privacyUrl": "https://example.com/privacy",
//    "adUnits": {"banner": "<32 hex>", "interstitialMM": "...", "interstitialGO": "...",
//                "rewardedVideo": "..."}}
#include <string>

namespace game {

struct GameSettings {
    std::string gameName = "Sky Patrol";
    std::string packageName = "com.skypatrol.game";
    std::string developerName = "Sky Patrol Games";
    std::string storeHost = "https://play.google.com";
    std::string privacyUrl = "https://skypatrol.example/privacy";
    std::string bannerAdUnit = "5f0c3a9e1d2b4c6a8e7f9a0b1c2d3e4f";
    std::string interstitialMMAdUnit = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
    std::string interstitialGOAdUnit = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    std::string rewardedVideoAdUnit = "9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b";

    static GameSettings& Current();
};

// An ad unit is exactly 32 lower-case hexadecimal digits.
bool IsValidAdUnit(const std::string& id);

// Reads the file into GameSettings::Current(). A missing file keeps the defaults; a malformed
// file, an unknown key, a non-https address or a bad ad unit is an error (false, with *error).
bool LoadGameSettings(const std::string& path, std::string* error);

}  // namespace game
