#pragma once
// Where the game's data lives: <root>/scenes and <root>/assets. The runtime sets the root from
// --root; without it, the data installed with the binary (PREFIX/share/skypatrol) or, in a
// build tree, the nearest folder above the binary that holds scenes/ and assets/.
#include <string>
#include <string_view>

namespace engine {

struct Paths {
    static const std::string& Root();
    static void SetRoot(std::string root);
    // Scene files may come from elsewhere (test fixtures); empty: <root>/scenes.
    static void SetSceneRoot(std::string dir);
    static std::string Scene(std::string_view name);  // <scene root>/<name>.json
    static std::string Asset(std::string_view rel);   // <root>/assets/<rel>
    static std::string Data(std::string_view rel);    // <scene root>/<rel> (prefabs, clips)
    // A font file: <root>/assets/fonts/<file> when the game carries its own, else the
    // system's DejaVu fonts (fonts-dejavu-core) under $XDG_DATA_DIRS; empty when none is found.
    static std::string Font(std::string_view file);
};

}  // namespace engine
