#pragma once
// The player's settings (volumes, look, display, key bindings) as whole numbers in a file of
// their own, kept across launches and written the moment one changes. The file store is the
// save's (engine/core/prefs.h): a crash mid-write leaves the previous copy.
#include <memory>
#include <string>

#include "engine/core/prefs.h"

namespace engine {

class UserSettings {
public:
    static int GetInt(const std::string& key, int defaultValue);
    // Writes through at once; false (and logged) when the file could not be written.
    static bool SetInt(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    // Loads the store's values; until called (and in tests) a memory store is used.
    static void Use(std::unique_ptr<PrefsStore> store);
    // <dir>/player-settings.json.
    static std::string FileIn(const std::string& dir);
};

}  // namespace engine
