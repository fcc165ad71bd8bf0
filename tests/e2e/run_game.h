#pragma once
// What the end-to-end tests share: running the real binary through the shell and a scratch
// folder of their own.

#include <filesystem>
#include <string>

namespace e2e {

struct RunResult {
    int status = 0;   // the exit status; -1 when killed by a signal (an abort, a crash)
    std::string out;  // standard output and standard error together
};

RunResult RunCommand(const std::string& command);

// An empty folder under the temporary dir, named for the test and this process.
std::filesystem::path ScratchDir(const std::string& name);

}  // namespace e2e
