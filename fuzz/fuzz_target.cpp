/*
 * Keeps the table of named targets and gives them a scratch folder and a temporary scene root.
 */
#include "fuzz/fuzz_target.h"

#include <unistd.h>

#include <filesystem>

#include "engine/core/paths.h"

namespace fuzz {

std::map<std::string, Target>& Targets() {
    // Built on first use, because targets register from static initialisers in other files, whose
    // order is not fixed.
    static std::map<std::string, Target> targets;
    return targets;
}

bool Register(const std::string& name, Target target) {
    Targets()[name] = std::move(target);
    return true;
}

const std::string& ScratchDir() {
    static const std::string dir = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        // The process id keeps runs side by side out of each other's files.
        auto dir = base / ("skypatrol-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir, ec);
        return dir.string();
    }();
    return dir;
}

SceneRoot::SceneRoot(const std::string& dir) : before_(engine::Paths::Data("")) {
    before_.pop_back();  // the trailing '/'
    engine::Paths::SetSceneRoot(dir);
}

SceneRoot::~SceneRoot() { engine::Paths::SetSceneRoot(before_); }

}  // namespace fuzz
