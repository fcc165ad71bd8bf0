/*
 * Keeps the settings in memory as a map and writes the whole map to the store when a value
 * changes. Reads are answered from the map alone. Use swaps the store and replaces the map with
 * what the new one loads, so it belongs before the first read.
 */
#include "engine/platform/user_settings.h"

#include <map>

#include "engine/core/log.h"

namespace engine {
namespace {

struct State {
    std::unique_ptr<PrefsStore> store = MakeMemoryPrefsStore();
    std::map<std::string, int> values;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

int UserSettings::GetInt(const std::string& key, int defaultValue) {
    auto it = S().values.find(key);
    return it == S().values.end() ? defaultValue : it->second;
}

bool UserSettings::SetInt(const std::string& key, int value) {
    State& s = S();
    auto it = s.values.find(key);
    // An unchanged value skips the write.
    if (it != s.values.end() && it->second == value) return true;
    s.values[key] = value;
    if (s.store->Write(s.values)) return true;
    Log::Error("the settings could not be written; the change lasts until the game closes");
    return false;
}

void UserSettings::DeleteKey(const std::string& key) {
    State& s = S();
    // Nothing is written when the key was not there.
    if (s.values.erase(key)) s.store->Write(s.values);
}

void UserSettings::Use(std::unique_ptr<PrefsStore> store) {
    State& s = S();
    s.store = store ? std::move(store) : MakeMemoryPrefsStore();
    s.values = s.store->Load();
}

std::string UserSettings::FileIn(const std::string& dir) { return dir + "/player-settings.json"; }

}  // namespace engine
