// ads.json: any bytes give settings within their ranges or an error naming the problem.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "kit/ads/ads_config.h"

SKY_FUZZ_TARGET(ads_settings) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        kit::AdsConfig c = kit::ParseAdsConfig(text, "ads.json");
        auto share = [](float v) { return v >= 0 && v <= 1; };
        if (!share(c.fillRate) || !share(c.failToPlayRate) || !(c.loadLatency >= 0) || !(c.showLength >= 0) ||
            !(c.rewardAmount >= 0) || !(c.expirySeconds >= 0) || !(c.bannerHeight >= 0))
            std::abort();
    } catch (const kit::AdsConfigError& e) {
        if (std::string(e.what()).size() > 2000) std::abort();  // a message, not the file
    }
}
