// The save file: any bytes load (or are set aside) without a crash, and what loads is saved
// and read back the same.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/prefs.h"
#include "fuzz/fuzz_target.h"

SKY_FUZZ_TARGET(prefs) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(fuzz::ScratchDir()) / "prefs";
    fs::remove_all(dir);  // set-aside copies of earlier inputs
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.json").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    auto store = engine::MakeFilePrefsStore(path);
    const auto values = store->Load();
    if (!store->ReadFailure().empty() || values.empty()) return;
    if (!store->Write(values)) std::abort();
    if (engine::MakeFilePrefsStore(path)->Load() != values) std::abort();
}
