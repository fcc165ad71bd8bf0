// Installs the build into a scratch prefix and starts the installed game from elsewhere: it
// must find its data through its own location, and the menu entry must be valid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "run_game.h"

namespace fs = std::filesystem;

namespace {

int Sh(const std::string& cmd, std::string* out) {
    e2e::RunResult r = e2e::RunCommand(cmd);
    out->append(r.out);
    return r.status;
}

}  // namespace

TEST(Install, InstalledGameRunsFromAnotherFolderWithItsMenuEntryAndIcons) {
    const fs::path base = fs::temp_directory_path() / ("skypatrol-install-" + std::to_string(getpid()));
    fs::remove_all(base);
    const fs::path prefix = base / "prefix", elsewhere = base / "elsewhere", data = base / "data";
    fs::create_directories(elsewhere);

    std::string out;
    ASSERT_EQ(Sh("'" SKY_CMAKE "' --install '" SKY_BUILD_DIR "' --prefix '" + prefix.string() + "'", &out), 0) << out;

    for (const char* rel : {"bin/skypatrol", "share/skypatrol/scenes/MainMenu.json",
                            "share/skypatrol/assets/audio/button_click.ogg", "share/applications/skypatrol.desktop",
                            "share/icons/hicolor/48x48/apps/skypatrol.png",
                            "share/icons/hicolor/256x256/apps/skypatrol.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix / rel)) << rel;

    out.clear();
    EXPECT_EQ(Sh("desktop-file-validate '" + (prefix / "share/applications/skypatrol.desktop").string() + "'", &out), 0)
        << out;

    // From a folder with no data in it or above it, through a path the build knows nothing of.
    out.clear();
    const std::string game = "cd '" + elsewhere.string() + "' && '" + (prefix / "bin/skypatrol").string() +
                             "' --headless --scene MainMenu --frames 30 --data-dir '" + data.string() + "'";
    EXPECT_EQ(Sh(game, &out), 0) << out;
    fs::remove_all(base);
}
