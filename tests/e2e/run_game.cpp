/*
 * Runs a shell command to its end, gathering its output and exit status, and hands out scratch
 * folders that are emptied on each call.
 */
#include "run_game.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace e2e {

RunResult RunCommand(const std::string& command) {
    RunResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) {
        r.status = -1;
        return r;
    }
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // Reached only after the pipe is read to its end, so no output is cut off.
    int rc = pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

std::filesystem::path ScratchDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("skypatrol-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace e2e
