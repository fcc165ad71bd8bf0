#include "engine/core/paths.h"

namespace engine {
namespace {
std::string& RootRef() {
    static std::string root = SKY_SOURCE_ROOT;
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

}  // namespace engine
