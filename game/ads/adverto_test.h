#pragma once
// The developer test panel: each button makes one ads request. No game flow depends on it.
#include "engine/core/component.h"

namespace game {

class AdvertoTest : public engine::Component {
public:
    void CreateBanner();
    void HideBanner();
    void ShowBanner();
    void DestroyBanner();
    void LoadInterstitial();  // the menu interstitial
    void ShowInterstitial();
    void LoadRV();
    void ShowRV();
};

}  // namespace game
