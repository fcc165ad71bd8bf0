#include "app/game_services.h"

#include <memory>

#include "engine/core/json_read.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/platform/open_url.h"
#include "engine/platform/user_dirs.h"
#include "game/ads/adverto_manager.h"
#include "game/cameras/animation_views.h"
#include "game/core/game_settings.h"
#include "game/menus/game_utilities.h"
#include "kit/ads/ads_service.h"
#include "kit/input/look_capture.h"
#include "kit/input/menu_navigator.h"

namespace game {
namespace {

// The main menu makes no ads request of its own, so without this the banner and the menu
// interstitial would wait for the first level start.
class AdsStartup : public engine::System {
public:
    void OnFrameStart() override {
        if (done_) return;
        done_ = true;
        // Started here rather than at the manager's own start, so the service comes up on the
        // first frame whatever the first scene holds.
        if (AdvertoManager* m = AdvertoManager::Instance()) m->StartService();
    }

private:
    bool done_ = false;
};

}  // namespace

bool StartServices(engine::Runtime& runtime, const std::string& dataDir, std::string* error) {
    const std::string dir = dataDir.empty() ? engine::DefaultDataDir() : dataDir;
    // The hand-written settings are configuration: under $XDG_CONFIG_HOME unless a data dir
    // was given for everything.
    const std::string config = dataDir.empty() ? engine::DefaultConfigDir() : dataDir;
    if (!LoadGameSettings(config + "/settings.json", error)) return false;
    // The links are checked now, as they will be opened, rather than failing on a click later.
    for (const std::string& link : {GameUtilities::RateUsUrl(), GameUtilities::MORE_APPS_URL(), GameUtilities::PRIVACY_URL()})
        if (!engine::IsSafeUrl(link)) {
            *error = config + "/settings.json: the link '" + engine::Shorten(link, 200) + "' is not a valid address";
            return false;
        }
    if (!AdvertoManager::AssignAdUnits(error)) return false;
    kit::AdsService::ConfigureFromDataDir(dir);
    runtime.AddSystem(std::make_unique<AdsStartup>());
    // The desktop's keyboard and pad through the menus, and the mouse captured in play.
    runtime.AddSystem(std::make_unique<kit::MenuNavigator>());
    runtime.AddSystem(std::make_unique<kit::LookCapture>());
    // The people no camera sees skip their poses.
    runtime.AddSystem(std::make_unique<AnimationViews>());
    return true;
}

}  // namespace game
