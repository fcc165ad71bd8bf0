/*
 * Finds the data folder once, on first use, and builds scene, asset and font paths from it.
 * Setters replace the stored roots, and later calls follow the new values because paths are
 * assembled on each request. Only the root search and Font() look at the disk; the other paths are
 * joined without checking that they exist.
 */
#include "engine/core/paths.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;
namespace {

// Both folders must be there, so a stray "assets" alone does not pass for the root. A filesystem
// error counts as no.
bool HoldsData(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "scenes", ec) && fs::is_directory(dir / "assets", ec);
}

// The data goes with the binary: installed, it is under the prefix's share/skypatrol; in a
// build tree, the binary sits a few folders below the source tree that holds it.
std::string FindRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path bin = exe.parent_path();
        // Folds any ".." in the text of the path, without asking the disk.
        fs::path installed = (bin / SKY_DATA_FROM_BIN).lexically_normal();
        if (HoldsData(installed)) return installed.string();
        for (fs::path dir = bin; !dir.empty(); dir = dir.parent_path()) {
            if (HoldsData(dir)) return dir.string();
            // The parent of "/" is "/" itself, so without this the climb would never end.
            if (dir == dir.parent_path()) break;
        }
    }
    // Falls back to the working directory.
    return ".";
}

std::string& RootRef() {
    // The search runs at the first call, even when that call comes from SetRoot(), whose value
    // then replaces the result.
    static std::string root = FindRoot();
    return root;
}
std::string& SceneRootRef() {
    static std::string dir;
    return dir;
}
std::string SceneDir() { return SceneRootRef().empty() ? RootRef() + "/scenes" : SceneRootRef(); }
}  // namespace

const std::string& Paths::Root() { return RootRef(); }
void Paths::SetRoot(std::string root) { RootRef() = std::move(root); }
void Paths::SetSceneRoot(std::string dir) { SceneRootRef() = std::move(dir); }
std::string Paths::Scene(std::string_view name) { return SceneDir() + "/" + std::string(name) + ".json"; }
std::string Paths::Asset(std::string_view rel) { return RootRef() + "/assets/" + std::string(rel); }
std::string Paths::Data(std::string_view rel) { return SceneDir() + "/" + std::string(rel); }

std::string Paths::Font(std::string_view file) {
    std::error_code ec;
    fs::path own = fs::path(Asset("fonts/")) / file;
    if (fs::is_regular_file(own, ec)) return own.string();
    const char* env = std::getenv("XDG_DATA_DIRS");
    // An empty variable is treated like an unset one.
    std::string dirs = env && *env ? env : "/usr/local/share:/usr/share";
    std::stringstream list(dirs);
    for (std::string dir; std::getline(list, dir, ':');) {
        // Doubled colons in the list yield empty entries, which would otherwise become paths
        // relative to the working directory.
        if (dir.empty()) continue;
        for (const char* sub : {"fonts/truetype/dejavu", "fonts/TTF", "fonts/dejavu"}) {
            fs::path p = fs::path(dir) / sub / file;
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    }
    return {};
}

}  // namespace engine
