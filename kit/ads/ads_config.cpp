/*
 * Turns the text of an ads settings file into an AdsConfig, or throws an AdsConfigError that
 * starts with the file's name. LoadAdsConfig reads the file and hands its text to ParseAdsConfig,
 * which checks the JSON key by key through Number and Fail. The result is returned only after the
 * last key has passed, so a caller gets a complete config or an exception.
 */
#include "kit/ads/ads_config.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/json_read.h"

namespace kit {
namespace {

using json = nlohmann::json;

[[noreturn]] void Fail(const std::string& name, const std::string& what) { throw AdsConfigError(name + ": " + what); }

// The range is tested on the double before narrowing, so 1e39 is refused instead of being cast to
// a float that cannot hold it. Both ends are allowed: fillRate takes 0 and 1, while 1.5 fails with
// "must be between 0 and 1, got 1.5".
float Number(const std::string& name, const std::string& key, const json& v, float lo, float hi) {
    if (!v.is_number()) Fail(name, "\"" + key + "\" must be a number, got " + engine::JsonPreview(v));
    double d = v.get<double>();
    if (d >= lo && d <= hi) return float(d);
    std::ostringstream what;
    what << "\"" << key << "\" must be ";
    if (hi == std::numeric_limits<float>::max())
        what << "at least " << lo;
    else
        what << "between " << lo << " and " << hi;
    what << ", got " << engine::JsonPreview(v);
    Fail(name, what.str());
}

}  // namespace

AdsConfig ParseAdsConfig(const std::string& text, const std::string& name) {
    json doc;
    try {
        doc = engine::ParseJson(text, {.maxDepth = 16, .maxElements = 1000, .maxString = 4096, .maxBytes = 1 << 20});
    } catch (const engine::JsonReadError& e) {
        Fail(name, std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) Fail(name, "expected a JSON object of settings, got " + engine::JsonPreview(doc));

    constexpr float kAny = std::numeric_limits<float>::max();
    // Starts from the struct's defaults, so {} yields a plain AdsConfig.
    AdsConfig c;
    for (auto& [key, v] : doc.items()) {
        if (key == "fillRate") c.fillRate = Number(name, key, v, 0, 1);
        else if (key == "loadLatency") c.loadLatency = Number(name, key, v, 0, kAny);
        else if (key == "showLength") c.showLength = Number(name, key, v, 0, kAny);
        else if (key == "failToPlayRate") c.failToPlayRate = Number(name, key, v, 0, 1);
        else if (key == "rewardAmount") c.rewardAmount = Number(name, key, v, 0, kAny);
        else if (key == "expirySeconds") c.expirySeconds = Number(name, key, v, 0, kAny);
        else if (key == "bannerHeight") c.bannerHeight = Number(name, key, v, 0, kAny);
        else if (key == "rewardLabel") {
            if (!v.is_string()) Fail(name, "\"rewardLabel\" must be a string, got " + engine::JsonPreview(v));
            c.rewardLabel = v.get<std::string>();
        } else if (key == "consentRequired") {
            if (!v.is_boolean()) Fail(name, "\"consentRequired\" must be true or false, got " + engine::JsonPreview(v));
            c.consentRequired = v.get<bool>();
        } else if (key == "seed") {
            // 7.0 is refused because it is not stored as an integer. An unsigned value too big for
            // long long, such as 18446744073709551615, converts to a negative one and fails the
            // first comparison.
            if (!v.is_number_integer() || v.get<long long>() < 0 ||
                v.get<long long>() > (long long)std::numeric_limits<std::uint32_t>::max())
                Fail(name, "\"seed\" must be a whole number from 0 to 4294967295, got " + engine::JsonPreview(v));
            c.seed = std::uint32_t(v.get<long long>());
        } else {
            // A misspelt key such as "fillrate" stops here instead of being ignored. A new setting
            // needs its branch above and its name in this list.
            Fail(name, "unknown setting \"" + engine::Shorten(key, 60) +
                           "\" (known: fillRate, loadLatency, showLength, failToPlayRate, rewardLabel, "
                           "rewardAmount, consentRequired, seed, expirySeconds, bannerHeight)");
        }
    }
    return c;
}

AdsConfig LoadAdsConfig(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AdsConfigError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw AdsConfigError(path + ": cannot be read");
    return ParseAdsConfig(text.str(), path);
}

}  // namespace kit
