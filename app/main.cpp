// skypatrol: parses the flags, hands the game's services to the runtime and runs it.
#include <cstdio>
#include <string>
#include <vector>

#include "app/flags.h"
#include "app/game_services.h"
#include "bot/bot.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/runtime/runtime.h"
#include "game/core/game_constants.h"
#include "kit/input/player_settings.h"

namespace {

// The bot plays with the same frames as a player; its input goes in after the frame's own.
int RunBot(engine::Runtime& runtime, unsigned seed) {
    bot::StreetGraph streets;
    std::string error;
    if (!streets.Load(engine::Paths::Data("streets.json"), &error)) {
        std::fprintf(stderr, "skypatrol: the bot walks straight: %s\n", error.c_str());
    }
    bot::Bot player(runtime, seed, std::move(streets));
    while (!runtime.Finished()) runtime.Step([&] { player.Feed(); });
    engine::Prefs::Save();
    if (!player.Finished()) {
        std::fprintf(stdout, "bot: the game ended before the campaign did\n");
        return runtime.ExitStatus() ? runtime.ExitStatus() : 1;
    }
    return player.ExitStatus();
}

}  // namespace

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
    // The bot plays with the keys as shipped, whatever this machine's player chose.
    if (flags.bot) return RunBot(runtime, flags.seed);
    // The player's volumes, look and keys, kept from the last run.
    kit::ApplyPlayerSettings();
    return runtime.Run();
}
