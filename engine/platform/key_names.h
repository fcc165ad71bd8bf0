#pragma once
// Physical keys (SDL scancodes) to the key names engine::Input uses ("a", "space", "left shift",
// "f1"...). A name says where the key sits, as on a US keyboard: the key left of "s" is "a" on
// any layout, so WASD stays together on AZERTY too.
#include <string>

namespace engine {

// Empty for keys the game has no name for.
std::string ScancodeName(int sdlScancode);
// The scancode of a key name; 0 (unknown) for names that are not keys.
int ScancodeOf(const std::string& name);
// What the player's keyboard layout prints on that physical key ("Z" for "w" on AZERTY), for
// showing a binding; the name itself when SDL has no label for it.
std::string KeyLabel(const std::string& name);

}  // namespace engine
