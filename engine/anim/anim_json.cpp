/*
 * Reads single JSON values for the parsers and turns each mismatch into an exception that carries
 * the key path. Callers grow the path with Join and Index as they go deeper, and each reader
 * either returns the value or leaves through Fail, so the code after a call may rely on the type.
 * Object has to run before OnlyKeys, which walks keys. Event puts these readers together for one
 * animation event.
 */
#include "engine/anim/anim_json.h"

#include <stdexcept>

#include "engine/core/json_read.h"

namespace engine::animjson {

void Fail(const std::string& where, const std::string& what) {
    throw std::invalid_argument(where.empty() ? what : where + ": " + what);
}

// The top level has an empty path and gets no leading dot: "" and "layers" give "layers", while
// "layers[0]" and "name" give "layers[0].name".
std::string Join(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string Index(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

void OnlyKeys(const json& object, const std::string& where, std::initializer_list<const char*> allowed) {
    // Keys come in sorted order, so with several unknown ones the alphabetically first is
    // reported.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) {
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            Fail(Join(where, it.key()), "unknown key (expected one of: " + list + ")");
        }
    }
}

const json& Object(const json& v, const std::string& where) {
    if (!v.is_object()) Fail(where, "expected an object, got " + engine::JsonPreview(v));
    return v;
}

// Hands back v itself, so the reference is good only while the caller's document lives.
const json& Array(const json& v, const std::string& where) {
    if (!v.is_array()) Fail(where, "expected an array, got " + engine::JsonPreview(v));
    return v;
}

float Number(const json& v, const std::string& where) {
    float f = 0;
    if (!JsonToFloat(v, f)) Fail(where, "expected a number, got " + engine::JsonPreview(v));
    return f;
}

std::string String(const json& v, const std::string& where) {
    if (!v.is_string()) Fail(where, "expected a string, got " + engine::JsonPreview(v));
    return v.get<std::string>();
}

bool Bool(const json& v, const std::string& where) {
    if (!v.is_boolean()) Fail(where, "expected true or false, got " + engine::JsonPreview(v));
    return v.get<bool>();
}

int Choice(const json& v, const std::string& where, const std::vector<std::string>& names) {
    std::string s = String(v, where);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) return int(i);
    std::string list;
    for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
    // Fail never returns, so no value is needed after it.
    Fail(where, "unknown value \"" + s + "\" (expected one of: " + list + ")");
}

AnimEvent Event(const json& v, const std::string& where, bool needsTime) {
    Object(v, where);
    OnlyKeys(v, where, {"time", "op", "arg"});
    AnimEvent e;
    if (v.contains("time"))
        e.time = Number(v["time"], Join(where, "time"));
    else if (needsTime)
        Fail(Join(where, "time"), "missing");
    if (!v.contains("op")) Fail(Join(where, "op"), "missing");
    e.op = String(v["op"], Join(where, "op"));
    if (e.op.empty()) Fail(Join(where, "op"), "empty operation name");
    if (v.contains("arg")) {
        const json& a = v["arg"];
        int i = 0;
        float f = 0;
        // Int is tried before float, so 2 arrives as an int and 2.5 falls through to float. A null
        // arg passes without setting anything, the same as leaving the key out.
        if (JsonToInt(a, i))
            e.arg = Arg::Of(i);
        else if (JsonToFloat(a, f))
            e.arg = Arg::Of(f);
        else if (a.is_string())
            e.arg = Arg::Of(a.get<std::string>());
        else if (a.is_boolean())
            e.arg = Arg::Of(a.get<bool>());
        else if (!a.is_null())
            Fail(Join(where, "arg"), "expected a number, a string or true/false, got " + engine::JsonPreview(a));
    }
    return e;
}

}  // namespace engine::animjson
