/*
 * Maps SDL scancodes to key names and back. ScancodeName is the one source of the mapping: runs of
 * neighbouring scancodes are worked out by offset and the rest are looked up in a table.
 * ScancodeOf searches by calling it, so the two directions cannot drift apart, and KeyLabel goes
 * through ScancodeOf to ask SDL what the current layout prints there.
 */
#include "engine/platform/key_names.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

#include <cctype>
#include <utility>

namespace engine {
namespace {

// Built from fixed tables: g++ 12 warns wrongly about "f" + std::to_string here.
const char* const kFunction[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
// Indexed from KP_1, so KP_3 is entry 2, "[3]". KP_0 comes after KP_9 in SDL's order and is in
// kNamed instead.
const char* const kKeypad[] = {"[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]"};

const std::pair<int, const char*> kNamed[] = {
    {SDL_SCANCODE_SPACE, "space"},        {SDL_SCANCODE_RETURN, "return"},
    {SDL_SCANCODE_KP_ENTER, "enter"},     {SDL_SCANCODE_ESCAPE, "escape"},
    {SDL_SCANCODE_TAB, "tab"},            {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_DELETE, "delete"},      {SDL_SCANCODE_INSERT, "insert"},
    {SDL_SCANCODE_HOME, "home"},          {SDL_SCANCODE_END, "end"},
    {SDL_SCANCODE_PAGEUP, "page up"},     {SDL_SCANCODE_PAGEDOWN, "page down"},
    {SDL_SCANCODE_LSHIFT, "left shift"},  {SDL_SCANCODE_RSHIFT, "right shift"},
    {SDL_SCANCODE_LCTRL, "left ctrl"},    {SDL_SCANCODE_RCTRL, "right ctrl"},
    {SDL_SCANCODE_LALT, "left alt"},      {SDL_SCANCODE_RALT, "right alt"},
    {SDL_SCANCODE_UP, "up"},              {SDL_SCANCODE_DOWN, "down"},
    {SDL_SCANCODE_LEFT, "left"},          {SDL_SCANCODE_RIGHT, "right"},
    {SDL_SCANCODE_KP_0, "[0]"},           {SDL_SCANCODE_MINUS, "-"},
    {SDL_SCANCODE_EQUALS, "="},           {SDL_SCANCODE_COMMA, ","},
    {SDL_SCANCODE_PERIOD, "."},           {SDL_SCANCODE_SLASH, "/"},
    {SDL_SCANCODE_SEMICOLON, ";"},        {SDL_SCANCODE_APOSTROPHE, "'"},
    {SDL_SCANCODE_LEFTBRACKET, "["},      {SDL_SCANCODE_RIGHTBRACKET, "]"},
    {SDL_SCANCODE_BACKSLASH, "\\"},       {SDL_SCANCODE_GRAVE, "`"},
};

}  // namespace

std::string ScancodeName(int s) {
    // SDL numbers the letters A to Z in a row, so A + 3 gives "d".
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return std::string(1, char('a' + (s - SDL_SCANCODE_A)));
    // Scancodes run 1..9 then 0 along the number row.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return std::string(1, char('1' + (s - SDL_SCANCODE_1)));
    if (s == SDL_SCANCODE_0) return "0";
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return kFunction[s - SDL_SCANCODE_F1];
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return kKeypad[s - SDL_SCANCODE_KP_1];
    for (const auto& [code, name] : kNamed)
        if (code == s) return name;
    return {};
}

int ScancodeOf(const std::string& name) {
    // Starts at 1 because 0 is SDL's unknown key and the answer for no match. The search builds a
    // name for each code it passes, so it costs far more than ScancodeName.
    for (int s = 1; s < SDL_NUM_SCANCODES; ++s)
        if (ScancodeName(s) == name) return s;
    return 0;
}

std::string KeyLabel(const std::string& name) {
    int s = ScancodeOf(name);
    // Names that are not keys, such as "pad a", are shown as they are.
    if (!s) return name;
    const char* label = SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(s)));
    // SDL gives an empty string, not null, for a key without a name.
    if (!label || !*label) return name;
    std::string out = label;
    // SDL's names of the letter keys are upper case; the rest read better in lower case
    // beside the game's other labels ("left shift", "space").
    if (out.size() > 1)
        for (char& c : out) c = char(std::tolower((unsigned char)c));
    return out;
}

}  // namespace engine
