#include "kit/ads/ads_overlay.h"

namespace kit {

AdsOverlay::AdsOverlay(AdsHost& host) : host_(host) {}
AdsOverlay::~AdsOverlay() = default;
void AdsOverlay::Sync() {}

}  // namespace kit
