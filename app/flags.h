#pragma once
// Command-line flags of the skypatrol binary.
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

namespace app {

struct Flags {
    engine::RuntimeOptions runtime;
    int level = 0;  // 0: keep the game's own start level
    bool bot = false;       // the bot plays the campaign (bot/README.md)
    unsigned seed = 1;      // the bot's choices
    bool help = false;
    bool version = false;
    std::string error;  // non-empty: the flags were wrong
};

Flags ParseFlags(const std::vector<std::string>& args);
const char* Usage();

}  // namespace app
