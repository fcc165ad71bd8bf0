/*
 * Loads clips and controllers by name and keeps them in two process-wide tables. Both lookups go
 * the same way: name to path, table, then Load, whose result is stored only when it is not null.
 * Loading a controller calls back into Clip for the clips its states name, so those states share
 * the cached clips. The tables take no lock, so calls must not overlap between threads.
 */
#include "engine/anim/anim_library.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_file.h"

namespace engine {
namespace {

// Keyed by full path, so a change of data root reads the new files.
std::map<std::string, std::shared_ptr<const AnimClip>, std::less<>>& Clips() {
    static std::map<std::string, std::shared_ptr<const AnimClip>, std::less<>> clips;
    return clips;
}

std::map<std::string, std::shared_ptr<const AnimController>, std::less<>>& Controllers() {
    static std::map<std::string, std::shared_ptr<const AnimController>, std::less<>> controllers;
    return controllers;
}

// Reads and parses one file; logs and returns nullptr on any problem.
template <class Parse>
auto Load(const char* kind, std::string_view name, const std::string& path, Parse&& parse)
    -> decltype(parse(nlohmann::json{})) {
    // Its nullptr becomes the shared_ptr type given by the trailing return type, which is spelled
    // out because the returns here differ in type.
    auto fail = [&](const std::string& problem) {
        Log::Error(std::string("anim ") + kind + " '" + path + "': " + problem);
        return nullptr;
    };
    if (name.empty()) return fail(std::string("no ") + kind + " name given");
    std::string text;
    try {
        text = ReadTextFile(path);
    } catch (const SceneError& e) {
        return fail(e.reason == "cannot open file" ? "cannot open the file" : e.reason);
    }
    nlohmann::json data;
    try {
        data = ParseJson(text);
    } catch (const JsonReadError& e) {
        return fail(std::string("not valid JSON (") + e.what() + ")");
    }
    // nlohmann's exceptions do not derive from std::invalid_argument, so they need their own
    // handler. Other exceptions go on to the caller.
    try {
        return parse(data);
    } catch (const std::invalid_argument& e) {
        return fail(Shorten(e.what(), 600));
    } catch (const nlohmann::json::exception& e) {  // a wrong type the checks missed
        return fail(Shorten(e.what()));
    }
}

}  // namespace

std::string AnimLibrary::ClipPath(std::string_view name) { return Paths::Data("anim/" + std::string(name) + ".clip.json"); }

std::string AnimLibrary::ControllerPath(std::string_view name) {
    return Paths::Data("anim/" + std::string(name) + ".controller.json");
}

std::shared_ptr<const AnimClip> AnimLibrary::Clip(std::string_view name) {
    std::string path = ClipPath(name);
    auto& cache = Clips();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto clip = Load("clip", name, path, [&](const nlohmann::json& d) { return ParseClip(d, std::string(name)); });
    if (clip) cache.emplace(path, clip);
    return clip;
}

std::shared_ptr<const AnimController> AnimLibrary::Controller(std::string_view name) {
    std::string path = ControllerPath(name);
    auto& cache = Controllers();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto c = Load("controller", name, path, [&](const nlohmann::json& d) {
        // A clip that fails is logged by Clip and leaves its state without one; the controller
        // still loads and is cached that way until Clear.
        return ParseController(d, std::string(name), [](const std::string& clip) { return AnimLibrary::Clip(clip); });
    });
    if (c) cache.emplace(path, c);
    return c;
}

// Pointers already handed out stay valid and keep the old data. Both tables go together, since a
// cached controller would otherwise hold on to the old clips.
void AnimLibrary::Clear() {
    Clips().clear();
    Controllers().clear();
}

}  // namespace engine
