#pragma once
// The advertising service's foothold in the world: a component on a hidden object "[Ads]" that
// survives scene loads. Each frame it runs the service (due loads, shows and notifications)
// and keeps the test-ad overlay in step. Its operations are what the overlay's buttons call.
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace kit {

class AdsOverlay;

class AdsHost : public engine::Component {
public:
    AdsHost();
    ~AdsHost() override;

    // The host of the current world, made if missing; nullptr when there is no world.
    static AdsHost* Ensure();

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void CloseAd();
    void ClickAd();
    void AcceptConsent();
    void DeclineConsent();
    void ClickBanner(const std::string& adUnit);
    void CollapseBanner(const std::string& adUnit);

    AdsOverlay* Overlay() const { return overlay_.get(); }

private:
    std::unique_ptr<AdsOverlay> overlay_;
};

}  // namespace kit
