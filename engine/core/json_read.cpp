/*
 * Parses JSON text after a cheap scan has enforced the limits, renders values as short previews
 * for messages, and narrows numbers to float or int. ParseJson runs CheckLimits first and turns
 * the parser's exceptions into JsonReadError, so both kinds of refusal reach the caller as one
 * type. The number readers leave out untouched when they return false.
 */
#include "engine/core/json_read.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

using json = nlohmann::json;

std::string LineOf(std::string_view text, size_t at) {
    size_t line = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
    return "line " + std::to_string(line);
}

// One pass over the text before the parser builds anything: nlohmann's reader keeps no limits
// of its own, and a deep value would later overflow the stack of anything that walks it.
void CheckLimits(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonReadError("the file is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                            std::to_string(limits.maxBytes));
    std::vector<size_t> items;  // per open array or object: commas seen
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            // Skips to the closing quote, taking a backslash and the character after it together,
            // so brackets, commas and escaped quotes inside a string are not counted. An
            // unterminated string just ends the scan, and the parser rejects it.
            size_t start = ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            if (i - start > limits.maxString)
                throw JsonReadError("a string at " + LineOf(text, start) + " is longer than " +
                                    std::to_string(limits.maxString) + " bytes");
        } else if (c == '[' || c == '{') {
            // Tested before the push: with a limit of 128, the 129th open level is refused.
            if (int(items.size()) >= limits.maxDepth)
                throw JsonReadError("nested deeper than " + std::to_string(limits.maxDepth) + " levels at " +
                                    LineOf(text, i));
            items.push_back(0);
        } else if (c == ']' || c == '}') {
            // Unmatched or mismatched closers are left for the parser to report.
            if (!items.empty()) items.pop_back();
        } else if (c == ',' && !items.empty()) {
            // A list of n items has n - 1 commas, so with a limit of 3 the third comma, announcing
            // a fourth item, is refused.
            if (++items.back() >= limits.maxElements)
                throw JsonReadError("more than " + std::to_string(limits.maxElements) +
                                    " items in one array or object at " + LineOf(text, i));
        }
    }
}

void Preview(const json& v, std::string& out, size_t budget, int depth) {
    if (out.size() > budget) return;
    if (v.is_object() || v.is_array()) {
        bool object = v.is_object();
        out += object ? '{' : '[';
        if (v.empty()) {
            out += object ? '}' : ']';
            return;
        }
        // Only two levels are opened up: [[[1]]] is shown as [[[...]]].
        if (depth >= 2) {
            out += object ? "...}" : "...]";
            return;
        }
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (out.size() > budget) {
                out += ", ...";
                return;
            }
            if (!first) out += ", ";
            first = false;
            if (object) {
                Preview(json(it.key()), out, budget, depth + 1);
                out += ": ";
            }
            Preview(*it, out, budget, depth + 1);
        }
        out += object ? '}' : ']';
        return;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // The check on entry ensures out.size() <= budget, so this cannot wrap and is at least 1.
        size_t room = budget - out.size() + 1;
        if (s.size() <= room) {
            out += v.dump(-1, ' ', false, json::error_handler_t::replace);
        } else {
            // The cut may split a UTF-8 character; the replace handler substitutes it where the
            // default would throw. The dots then go inside the closing quote.
            out += json(s.substr(0, room)).dump(-1, ' ', false, json::error_handler_t::replace);
            out.insert(out.size() - 1, "...");
        }
        return;
    }
    out += v.dump();
}

}  // namespace

std::string Shorten(std::string_view text, size_t maxChars) {
    if (text.size() <= maxChars) return std::string(text);
    return std::string(text.substr(0, maxChars)) + "...";
}

json ParseJson(std::string_view text, const JsonLimits& limits) {
    CheckLimits(text, limits);
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {  // syntax, and numbers no double holds (1e400)
        throw JsonReadError(Shorten(e.what()));
    }
}

std::string JsonPreview(const json& value, size_t maxChars) {
    std::string out;
    Preview(value, out, maxChars, 0);
    // Preview can overrun its budget through escapes and closing marks, so this second cut bounds
    // the result: 60 gives at most 68 characters plus the dots.
    return Shorten(out, maxChars + 8);
}

bool JsonToFloat(const json& value, float& out) {
    if (!value.is_number()) return false;
    double d = value.get<double>();
    // Written as a negated <= so that a NaN, which fails every comparison, is refused too.
    if (!(std::fabs(d) <= double(FLT_MAX))) return false;
    out = float(d);
    return true;
}

bool JsonToInt(const json& value, int& out) {
    // Unsigned values come first because is_number_integer is true for them as well; read as
    // int64, 18446744073709551615 would turn into -1 and pass the range check.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(INT_MAX)) return false;
    } else if (value.is_number_integer()) {
        auto i = value.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
    } else {
        return false;
    }
    out = int(value.get<std::int64_t>());
    return true;
}

}  // namespace engine
