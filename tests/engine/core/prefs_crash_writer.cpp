// Saves changing prefs into the folder given as argument as fast as it can, until killed.
// After each completed save it reports the save's number on stdout (4 raw bytes); it carries
// on from the number it finds on disk, so each run continues the last.
#include "engine/core/prefs.h"
#include "tests/engine/core/prefs_crash_values.h"

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    auto store = engine::MakeFilePrefsStore(std::string(argv[1]) + "/prefs.json");
    auto loaded = store->Load();
    int seq = loaded.contains("seq") ? loaded["seq"] + 1 : 0;
    for (;; ++seq) {
        if (!store->Write(CrashWriterSave(seq))) return 1;
        if (::write(STDOUT_FILENO, &seq, sizeof seq) != sizeof seq) return 1;
    }
}
