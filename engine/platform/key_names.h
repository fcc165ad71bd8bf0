#pragma once
// SDL key codes to the key names engine::Input uses ("a", "space", "left shift", "f1"...).
#include <string>

namespace engine {

// Empty for keys the game has no name for.
std::string KeyName(int sdlKeycode);

}  // namespace engine
