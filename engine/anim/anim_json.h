#pragma once
// Internal: strict readers shared by the clip and controller parsers. Every failure throws
// std::invalid_argument whose text starts with the key path ("tracks[2].keys[0].t: ...").
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.h"
#include "engine/core/json_read.h"

namespace engine::animjson {

using json = nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& what);
std::string Join(const std::string& where, std::string_view key);
std::string Index(const std::string& where, size_t i);

// A typo in a key is an error rather than a silently ignored value.
void OnlyKeys(const json& object, const std::string& where, std::initializer_list<const char*> allowed);
const json& Object(const json& v, const std::string& where);
const json& Array(const json& v, const std::string& where);
float Number(const json& v, const std::string& where);
std::string String(const json& v, const std::string& where);
bool Bool(const json& v, const std::string& where);
// Picks one of `names` (case as written); returns its index.
int Choice(const json& v, const std::string& where, const std::vector<std::string>& names);

// {"time": t, "op": "Name", "arg": 1 | 2.5 | "text" | true}; "time" may be left out unless needsTime.
AnimEvent Event(const json& v, const std::string& where, bool needsTime);

}  // namespace engine::animjson
