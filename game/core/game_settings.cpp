/*
 * Loads the game's configuration from a JSON file into one shared object, reached through
 * GameSettings::Current(). LoadGameSettings reads and parses the file, overlays the keys it finds
 * on a copy of the current values, checks the copy and stores it as the last step, so a rejected
 * file changes no setting. Every failure takes the same route: the path and a reason go into the
 * error string and the result is false.
 */
#include "game/core/game_settings.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/core/scene_file.h"
#include "engine/platform/open_url.h"

namespace game {

// Built with the defaults on the first call; later calls return the same object, so a successful
// load shows through references already held.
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

// The scheme alone is 8 characters, so a longer string is needed for there to be any host.
bool IsHttps(const std::string& s) { return s.rfind("https://", 0) == 0 && s.size() > 8 && engine::IsSafeUrl(s); }

// The store links are the host followed by a path of their own, so the host comes bare.
bool IsBareHttpsHost(const std::string& s) {
    return IsHttps(s) && s.find_first_of("/?#", 8) == std::string::npos;
}

// Long enough for any real name, short enough that every link stays a valid address.
constexpr size_t kMaxText = 200;

}  // namespace

// The error pointer must be valid, since each failure writes through it; success leaves the string
// untouched.
bool LoadGameSettings(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        *error = path + ": " + why;
        return false;
    };
    if (::access(path.c_str(), F_OK) != 0) {
        // Only a file that does not exist counts as absent. Other errors, such as a directory that
        // may not be searched, are reported instead of silently giving the defaults.
        if (errno == ENOENT) return true;  // no file: the defaults
        return fail(std::string("cannot be read: ") + std::strerror(errno));
    }
    std::string textOfFile;
    try {
        textOfFile = engine::ReadTextFile(path);
    } catch (const engine::SceneError& e) {
        return fail(e.reason);
    }
    nlohmann::json j;
    try {
        j = engine::ParseJson(textOfFile, {.maxDepth = 8, .maxElements = 100, .maxString = 4096, .maxBytes = 1 << 20});
    } catch (const engine::JsonReadError& e) {
        return fail(std::string("malformed JSON: ") + e.what());
    }
    if (!j.is_object()) return fail("expected an object of settings");
    GameSettings s = GameSettings::Current();
    // Returns the result of fail, so a caller that sees false already has its message set. The
    // length is counted in bytes, not in visible characters.
    auto text = [&](const nlohmann::json& v, const std::string& key, std::string& out) {
        if (!v.is_string()) return fail(key + ": expected a string");
        out = v.get<std::string>();
        if (out.size() > kMaxText) return fail(key + ": longer than " + std::to_string(kMaxText) + " characters");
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
                if (!slot) return fail("adUnits." + engine::Shorten(unit, 60) + ": unknown ad unit");
                if (!text(id, "adUnits." + unit, *slot)) return false;
                if (!IsValidAdUnit(*slot))
                    return fail("adUnits." + unit + ": '" + *slot + "' is not 32 lower-case hexadecimal digits");
            }
        } else {
            return fail(engine::Shorten(key, 60) + ": unknown setting");
        }
        if (!ok) return false;
    }
    // These checks wait until all keys are read, so they also cover values the file left out.
    if (!IsBareHttpsHost(s.storeHost))
        return fail("storeHost: '" + s.storeHost + "' is not an https address of a host alone (https://host[:port])");
    if (!IsHttps(s.privacyUrl)) return fail("privacyUrl: '" + s.privacyUrl + "' is not an https address");
    for (char c : s.packageName)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_'))
            return fail("packageName: '" + s.packageName + "' may hold only letters, digits, '.' and '_'");
    GameSettings::Current() = s;
    return true;
}

}  // namespace game
