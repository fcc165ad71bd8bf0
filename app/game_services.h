#pragma once
// The game's start-up before the first scene: the settings file, the ads service's behaviour
// and the ads manager that starts with the first frame.
#include <string>

#include "engine/runtime/runtime.h"

namespace game {

// Reads <dataDir>/settings.json (empty dataDir: $XDG_CONFIG_HOME/skypatrol/settings.json) and
// <dataDir>/ads.json (empty: the user's data dir),
// and has the ads manager made on the first frame when no scene brings one. False with *error
// on bad settings (a malformed file, a bad address or ad unit): the game must not start.
bool StartServices(engine::Runtime& runtime, const std::string& dataDir, std::string* error);

}  // namespace game
