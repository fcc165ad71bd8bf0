#pragma once
// Reading JSON that came from a file: bounded nesting, sizes and numbers, and one-line
// messages that never print a huge value whole.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    int maxDepth = 128;               // nested arrays and objects
    size_t maxElements = 200000;      // items of one array, members of one object
    size_t maxString = 1 << 20;       // bytes of one string or key, as written
    size_t maxBytes = size_t(64) << 20;  // the whole text
};

// The text is not JSON, or is JSON beyond the limits; what() is one short line for the
// caller to put after "malformed JSON: " or the like.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Checks the limits before anything is built, then parses. Numbers too large for a double
// are errors, as are syntax errors; throws JsonReadError.
nlohmann::json ParseJson(std::string_view text, const JsonLimits& limits = {});

// A value for an error message: at most about maxChars characters, on one line.
std::string JsonPreview(const nlohmann::json& value, size_t maxChars = 60);

// Numbers that fit the game's types: false for other types, for values beyond float range,
// and for integers beyond int.
bool JsonToFloat(const nlohmann::json& value, float& out);
bool JsonToInt(const nlohmann::json& value, int& out);

// Cuts text to maxChars, marking the cut, so a message stays readable.
std::string Shorten(std::string_view text, size_t maxChars = 200);

}  // namespace engine
