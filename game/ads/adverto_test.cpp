/*
 * Forwards each operation straight to a class-level function of AdvertoManager, so the panel holds
 * no state and no instance; the calls return nothing, so a press reports no outcome here.
 */
#include "game/ads/adverto_test.h"

#include "engine/core/reflection.h"
#include "game/ads/adverto_manager.h"

namespace game {

void AdvertoTest::CreateBanner() { AdvertoManager::CreateBanner(); }
void AdvertoTest::HideBanner() { AdvertoManager::HideBanner(); }
void AdvertoTest::ShowBanner() { AdvertoManager::ShowBanner(); }
void AdvertoTest::DestroyBanner() { AdvertoManager::DestroyBanner(); }
// The field is passed by reference, so if the ad units are first assigned during this call, the
// callee reads the assigned value.
void AdvertoTest::LoadInterstitial() { AdvertoManager::Load_Interstitial(AdvertoManager::interstitial_MM); }
void AdvertoTest::ShowInterstitial() { AdvertoManager::Show_Interstitial(AdvertoManager::interstitial_MM); }
void AdvertoTest::LoadRV() { AdvertoManager::Load_RewardedVideo(); }
void AdvertoTest::ShowRV() { AdvertoManager::Show_RewardedVideo(); }

using engine::TypeBuilder;
SKY_COMPONENT(AdvertoTest) {
    b.Op("CreateBanner", &AdvertoTest::CreateBanner);
    b.Op("HideBanner", &AdvertoTest::HideBanner);
    b.Op("ShowBanner", &AdvertoTest::ShowBanner);
    b.Op("DestroyBanner", &AdvertoTest::DestroyBanner);
    b.Op("LoadInterstitial", &AdvertoTest::LoadInterstitial);
    b.Op("ShowInterstitial", &AdvertoTest::ShowInterstitial);
    b.Op("LoadRV", &AdvertoTest::LoadRV);
    b.Op("ShowRV", &AdvertoTest::ShowRV);
}

}  // namespace game
