// settings.json: any bytes are accepted or refused with a message, and settings that are
// accepted only ever make links that are safe to open.
#include <cstdlib>
#include <fstream>

#include "engine/platform/open_url.h"
#include "fuzz/fuzz_target.h"
#include "game/core/game_settings.h"
#include "game/menus/game_utilities.h"

SKY_FUZZ_TARGET(settings) {
    const std::string path = fuzz::ScratchDir() + "/settings.json";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const game::GameSettings saved = game::GameSettings::Current();
    std::string error;
    bool ok = game::LoadGameSettings(path, &error);
    if (!ok && error.empty()) std::abort();
    if (ok)
        for (const std::string& link : {game::GameUtilities::RateUsUrl(), game::GameUtilities::MORE_APPS_URL(),
                                        game::GameUtilities::PRIVACY_URL()})
            if (!engine::IsSafeUrl(link)) std::abort();
    game::GameSettings::Current() = saved;
}
