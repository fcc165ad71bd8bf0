#pragma once
// The game's external links: its store page (rating), the maker's store page, the privacy page.
// The addresses come from the game's settings and open through the engine's safe URL opener.
#include <string>

#include "engine/core/component.h"

namespace game {

class GameUtilities : public engine::Component {
public:
    static std::string GAME_NAME();
    static std::string PACKAGE_NAME();
    static std::string MORE_APPS_URL();
    static std::string PRIVACY_URL();
    // The store's details page of this game, English.
    static std::string RateUsUrl();

    static void rateUsLink();
    static void moreAppsLink();
    static void PrivacyPolicyLink();
    // For button bindings (operations of a component in scene data).
    void RateUs() { rateUsLink(); }
    void MoreApps() { moreAppsLink(); }
    void PrivacyPolicy() { PrivacyPolicyLink(); }
};

// Opens an https address; anything else is refused with an error.
bool OpenHttpsLink(const std::string& url);

}  // namespace game
