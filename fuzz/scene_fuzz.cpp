// Scene files with prefab instances, against every component the game registers. An input may
// carry a prefab of its own after a line "----prefab----": it is the prefab "Fuzzed".
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

// The shipped prefabs, and a place for the input's own.
const fs::path& SceneDir() {
    static const fs::path dir = [] {
        fs::path d = fs::path(fuzz::ScratchDir()) / "scenes";
        fs::create_directories(d / "prefabs");
        for (auto& entry : fs::directory_iterator(fs::path(SKY_SOURCE_ROOT) / "scenes" / "prefabs"))
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), d / "prefabs" / entry.path().filename(), fs::copy_options::overwrite_existing);
        return d;
    }();
    return dir;
}

}  // namespace

SKY_FUZZ_TARGET(scene) {
    const fs::path& dir = SceneDir();
    fuzz::SceneRoot root(dir.string());
    static engine::World& world = *new engine::World;  // never destroyed: see play_script_fuzz.cpp
    std::string scene(reinterpret_cast<const char*>(data), size);
    const std::string mark = "\n----prefab----\n";
    const fs::path prefab = dir / "prefabs" / "Fuzzed.json";
    if (size_t at = scene.find(mark); at != std::string::npos) {
        std::ofstream(prefab, std::ios::binary | std::ios::trunc) << scene.substr(at + mark.size());
        scene.resize(at);
    } else {
        fs::remove(prefab);
    }
    try {
        engine::BuiltScene built = engine::BuildSceneFromText(world, scene, "fuzz.json");
        if (built.roots.empty() && !built.objects.empty()) std::abort();
    } catch (const engine::SceneError& e) {
        if (std::string(e.what()).size() > 4000) std::abort();  // a message, not the file
    }
}
