// skypatrol: parses the flags, hands the game's services to the runtime and runs it.
#include <cstdio>
#include <string>
#include <vector>

#include "app/flags.h"
#include "app/game_services.h"
#include "engine/runtime/runtime.h"
#include "game/core/game_constants.h"
#include "kit/input/player_settings.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Flags flags = app::ParseFlags(args);
    if (!flags.error.empty()) {
        std::fprintf(stderr, "skypatrol: %s\n%s", flags.error.c_str(), app::Usage());
        return 2;
    }
    if (flags.help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    if (flags.version) {
        std::printf("skypatrol %s\n", SKY_VERSION);
        return 0;
    }
    // The game opens on the splash, or straight on a level when one is asked for.
    if (flags.runtime.scene.empty()) flags.runtime.scene = flags.level ? "GamePlay" : "Splash";
    if (flags.level) game::GameConstants::levelNo = flags.level;
    engine::Runtime runtime(flags.runtime);
    // Settings and ad units are read before the first scene wakes.
    std::string error;
    if (!game::StartServices(runtime, flags.runtime.dataDir, &error)) {
        std::fprintf(stderr, "skypatrol: %s\n", error.c_str());
        return 1;
    }
    if (!runtime.Boot()) return 1;
    // The player's volumes, look and keys, kept from the last run.
    kit::ApplyPlayerSettings();
    return runtime.Run();
}
