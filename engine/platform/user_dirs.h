#pragma once
// The player's folders, after the XDG base directory rules: settings under
// $XDG_CONFIG_HOME/skypatrol (~/.config/skypatrol), logs under $XDG_STATE_HOME/skypatrol
// (~/.local/state/skypatrol). The save lives in the data dir (engine/core/prefs.h).
#include <string>

namespace engine {

std::string DefaultConfigDir();
std::string DefaultStateDir();

// Opens a new log file for this run in dir (skypatrol-YYYYMMDD-HHMMSS.log) and removes the
// oldest ones past `keep`. Returns the path, or empty when the file cannot be made.
std::string StartRunLog(const std::string& dir, int keep = 5);

}  // namespace engine
