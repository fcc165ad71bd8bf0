#include "game/menus/game_utilities.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/open_url.h"
#include "game/core/game_settings.h"

namespace game {
namespace {

// Query values: letters, digits and -._~ stay, blanks become +, the rest is %-encoded.
std::string QueryValue(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += char(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string GameUtilities::GAME_NAME() { return GameSettings::Current().gameName; }
std::string GameUtilities::PACKAGE_NAME() { return GameSettings::Current().packageName; }
std::string GameUtilities::MORE_APPS_URL() {
    const auto& s = GameSettings::Current();
    return s.storeHost + "/store/apps/developer?id=" + QueryValue(s.developerName);
}
std::string GameUtilities::PRIVACY_URL() { return GameSettings::Current().privacyUrl; }
std::string GameUtilities::RateUsUrl() {
    const auto& s = GameSettings::Current();
    return s.storeHost + "/store/apps/details?id=" + QueryValue(s.packageName) + "&hl=en";
}

bool OpenHttpsLink(const std::string& url) {
    if (url.rfind("https://", 0) != 0) {
        engine::Log::Error("link refused, not an https address: " + url);
        return false;
    }
    return engine::OpenUrl(url);
}

void GameUtilities::rateUsLink() { OpenHttpsLink(RateUsUrl()); }
void GameUtilities::moreAppsLink() { OpenHttpsLink(MORE_APPS_URL()); }
void GameUtilities::PrivacyPolicyLink() { OpenHttpsLink(PRIVACY_URL()); }

using engine::TypeBuilder;
SKY_COMPONENT(GameUtilities) {
    b.Op("rateUsLink", &GameUtilities::RateUs);
    b.Op("moreAppsLink", &GameUtilities::MoreApps);
    b.Op("PrivacyPolicyLink", &GameUtilities::PrivacyPolicy);
}

}  // namespace game
