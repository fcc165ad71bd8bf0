#include "game/core/game_settings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace game {

GameSettings& GameSettings::Current() {
    static GameSettings settings;
    return settings;
}

bool IsValidAdUnit(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

namespace {

bool IsHttps(const std::string& s) { return s.rfind("https://", 0) == 0 && s.size() > 8; }

}  // namespace

bool LoadGameSettings(const std::string& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    auto fail = [&](const std::string& why) {
        *error = path + ": " + why;
        return false;
    };
    nlohmann::json j;
    try {
        std::ifstream in(path);
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        return fail(std::string("malformed JSON: ") + e.what());
    }
    if (!j.is_object()) return fail("expected an object of settings");
    GameSettings s = GameSettings::Current();
    auto text = [&](const nlohmann::json& v, const std::string& key, std::string& out) {
        if (!v.is_string()) return fail(key + ": expected a string");
        out = v.get<std::string>();
        return true;
    };
    for (auto& [key, v] : j.items()) {
        bool ok = true;
        if (key == "gameName") ok = text(v, key, s.gameName);
        else if (key == "packageName") ok = text(v, key, s.packageName);
        else if (key == "developerName") ok = text(v, key, s.developerName);
        else if (key == "storeHost") ok = text(v, key, s.storeHost);
        else if (key == "privacyUrl") ok = text(v, key, s.privacyUrl);
        else if (key == "adUnits") {
            if (!v.is_object()) return fail("adUnits: expected an object");
            for (auto& [unit, id] : v.items()) {
                std::string* slot = unit == "banner"           ? &s.bannerAdUnit
                                    : unit == "interstitialMM" ? &s.interstitialMMAdUnit
                                    : unit == "interstitialGO" ? &s.interstitialGOAdUnit
                                    : unit == "rewardedVideo"  ? &s.rewardedVideoAdUnit
                                                               : nullptr;
                if (!slot) return fail("adUnits." + unit + ": unknown ad unit");
                if (!text(id, "adUnits." + unit, *slot)) return false;
                if (!IsValidAdUnit(*slot))
                    return fail("adUnits." + unit + ": '" + *slot + "' is not 32 lower-case hexadecimal digits");
            }
        } else {
            return fail(key + ": unknown setting");
        }
        if (!ok) return false;
    }
    if (!IsHttps(s.storeHost)) return fail("storeHost: '" + s.storeHost + "' is not an https address");
    if (!IsHttps(s.privacyUrl)) return fail("privacyUrl: '" + s.privacyUrl + "' is not an https address");
    for (char c : s.packageName)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_'))
            return fail("packageName: '" + s.packageName + "' may hold only letters, digits, '.' and '_'");
    GameSettings::Current() = s;
    return true;
}

}  // namespace game
