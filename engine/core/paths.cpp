#include "engine/core/paths.h"

namespace engine {
namespace {
std::string& RootRef() {
    static std::string root = SKY_SOURCE_ROOT;
    return root;
}
}  // namespace

const std::string& Paths::Root() { return RootRef(); }
void Paths::SetRoot(std::string root) { RootRef() = std::move(root); }
std::string Paths::Scene(std::string_view name) { return RootRef() + "/scenes/" + std::string(name) + ".json"; }
std::string Paths::Asset(std::string_view rel) { return RootRef() + "/assets/" + std::string(rel); }
std::string Paths::Data(std::string_view rel) { return RootRef() + "/scenes/" + std::string(rel); }

}  // namespace engine
