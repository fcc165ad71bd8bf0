#pragma once
// What a test-mode ad SDK puts on screen, built from ordinary UI objects on a canvas of its own
// that sorts above the game's: the banner strip (tap: expanded ad with a close button), a
// full-screen interstitial with a close button, a rewarded video with its countdown and a
// close button, and the consent dialog with accept and decline. It only mirrors AdsService;
// its buttons call the host's operations by name, like any button in a scene.
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace kit {

class AdsHost;

class AdsOverlay {
public:
    static constexpr int kSortingOrder = 30000;

    explicit AdsOverlay(AdsHost& host);
    ~AdsOverlay();
    AdsOverlay(const AdsOverlay&) = delete;
    AdsOverlay& operator=(const AdsOverlay&) = delete;

    // Brings the objects in line with what the service shows now.
    void Sync();

    engine::GameObject* Canvas() const { return canvas_.Get(); }
    engine::GameObject* Interstitial() const { return interstitial_.Get(); }
    engine::GameObject* RewardedVideo() const { return rewarded_.Get(); }
    engine::GameObject* ConsentDialog() const { return consent_.Get(); }
    engine::GameObject* BannerStrip(const std::string& adUnit) const;
    engine::GameObject* ExpandedBanner(const std::string& adUnit) const;
    // "Close", "Accept", "Decline" below the given panel.
    static engine::GameObject* ButtonIn(engine::GameObject* panel, const std::string& name);

private:
    struct BannerObjects {
        engine::Handle<engine::GameObject> strip, expanded;
    };
    void Build();
    void SyncBanners();

    AdsHost& host_;
    engine::Handle<engine::GameObject> canvas_, bannerLayer_, expandedLayer_, interstitial_, rewarded_, consent_;
    engine::Handle<engine::Text> countdown_;
    std::map<std::string, BannerObjects> banners_;
    std::vector<std::string> liveBanners_;  // kept between frames
};

}  // namespace kit
