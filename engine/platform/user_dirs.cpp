#include "engine/platform/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string Home() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? pw->pw_dir : ".";
}

// $VAR when it is an absolute path (relative values are to be ignored), else ~/fallback.
std::string XdgDir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    fs::path base = v && v[0] == '/' ? fs::path(v) : fs::path(Home()) / fallback;
    return (base / "skypatrol").string();
}

}  // namespace

std::string DefaultConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }
std::string DefaultStateDir() { return XdgDir("XDG_STATE_HOME", ".local/state"); }

std::string StartRunLog(const std::string& dir, int keep) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return {};
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // Two runs in one second get a number each, so neither writes into the other's file.
    fs::path path = fs::path(dir) / ("skypatrol-" + std::string(stamp) + ".log");
    for (int n = 2; fs::exists(path, ec); ++n)
        path = fs::path(dir) / ("skypatrol-" + std::string(stamp) + "-" + std::to_string(n) + ".log");
    if (!Log::SetFile(path.string())) return {};

    // Oldest first: by time written, then by name.
    std::vector<fs::path> logs;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("skypatrol-", 0) == 0 && entry.path().extension() == ".log") logs.push_back(entry.path());
    }
    std::sort(logs.begin(), logs.end(), [](const fs::path& a, const fs::path& b) {
        std::error_code e1, e2;
        auto ta = fs::last_write_time(a, e1), tb = fs::last_write_time(b, e2);
        return ta != tb ? ta < tb : a < b;
    });
    for (size_t i = 0; i + size_t(std::max(keep, 1)) < logs.size(); ++i) {
        fs::remove(logs[i], ec);
        fs::remove(logs[i].string() + ".1", ec);  // its older half, when it grew past the cap
    }
    return path.string();
}

}  // namespace engine
