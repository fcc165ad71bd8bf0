/*
 * Maps component types to descriptions of their fields, operations and statics, and uses these to
 * move values between JSON and live objects. Add() records a type with a build function, which
 * runs on the first lookup. Setting and getting dispatch on the field's kind through SetValue()
 * and GetValue(), which work on raw addresses and trust the kind to match the storage. Bad input
 * is reported by throwing std::invalid_argument. Send() calls a named operation on an object's
 * components, and Binding::Invoke() is a stored form of such a call.
 */
#include "engine/core/reflection.h"

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/json_read.h"

namespace engine {
namespace {

// One registered type. info gets its name and type at registration, and the rest from build when
// the type is first looked up.
struct Entry {
    std::function<void(TypeInfo&)> build;
    TypeInfo info;
    bool built = false;
    bool building = false;
};

struct Registry {
    // Map nodes don't move, so the Entry pointers in byType stay valid as more types are added.
    // std::less<> lets Find() search with a string_view without making a string.
    std::map<std::string, Entry, std::less<>> byName;
    std::unordered_map<std::type_index, Entry*> byType;
};

Registry& Reg() {
    // Created on the first call, so Add() works even from a static initializer in another source
    // file.
    static Registry r;
    return r;
}

const TypeInfo* Built(Entry& e) {
    // The building flag stops endless recursion when a build function looks up its own type,
    // directly or through another type. Such a lookup gets the pointer to the info still being
    // filled, which is fine to keep but not yet complete to read.
    if (!e.built && !e.building) {
        e.building = true;
        e.build(e.info);
        e.building = false;
        e.built = true;
    }
    return &e.info;
}

using json = nlohmann::json;

// Reports what was wanted next to a preview of what came. Being [[noreturn]], it lets callers
// carry on after the check as if the value had the right type.
[[noreturn]] void Wrong(const std::string& what, const json& got) {
    throw std::invalid_argument("expected " + what + ", got " + JsonPreview(got));
}

float Number(const json& v, const char* what) {
    float f = 0;
    if (!JsonToFloat(v, f)) Wrong(what, v);
    return f;
}

int Integer(const json& v, const char* what) {
    int i = 0;
    if (!JsonToInt(v, i)) Wrong(what, v);
    return i;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes [r, g, b], [r, g, b, a], "#rrggbb" or "#rrggbbaa"; alpha is 1 when left out. Array
// channels are used as given, while hex pairs are divided by 255: "#ff8000" gives about (1, 0.502,
// 0, 1).
Color ParseColor(const json& v) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        Color c;
        c.r = Number(v[0], "a colour [r, g, b, a]");
        c.g = Number(v[1], "a colour [r, g, b, a]");
        c.b = Number(v[2], "a colour [r, g, b, a]");
        c.a = v.size() == 4 ? Number(v[3], "a colour [r, g, b, a]") : 1.f;
        return c;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            float ch[4] = {1, 1, 1, 1};
            bool ok = true;
            // i steps through pairs and the + 1 skips the '#'. Seven characters give i = 0, 2, 4
            // and leave ch[3] at 1; nine also give i = 6 for alpha.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                // A bad digit only clears ok, so control falls through to the shared error below.
                if (hi < 0 || lo < 0) ok = false;
                ch[i / 2] = float(hi * 16 + lo) / 255.f;
            }
            if (ok) return {ch[0], ch[1], ch[2], ch[3]};
        }
    }
    Wrong("a colour ([r, g, b, a] or \"#rrggbb\")", v);
}

// Converts to the kind that the operation declares, not to whatever the JSON happens to hold. None
// ignores the value altogether.
Arg ArgFrom(Arg::Kind kind, const json& v, const Reflection::Resolver& resolve) {
    switch (kind) {
        case Arg::Kind::None: return Arg{};
        case Arg::Kind::Bool:
            if (!v.is_boolean()) Wrong("a bool argument", v);
            return Arg::Of(v.get<bool>());
        case Arg::Kind::Int:
            return Arg::Of(Integer(v, "an int argument"));
        case Arg::Kind::Float: return Arg::Of(Number(v, "a float argument"));
        case Arg::Kind::String:
            if (!v.is_string()) Wrong("a string argument", v);
            return Arg::Of(v.get<std::string>());
        case Arg::Kind::Object: {
            // null is a valid "no object" argument, whereas a path that finds nothing is an error.
            if (v.is_null()) return Arg::Of(static_cast<GameObject*>(nullptr));
            if (!v.is_string()) Wrong("an object path argument", v);
            GameObject* o = resolve ? resolve(v.get<std::string>()) : nullptr;
            if (!o) throw std::invalid_argument("no object at path " + JsonPreview(v));
            return Arg::Of(o);
        }
    }
    return Arg{};
}

// Reverse of ArgFrom(): objects are written as their paths, so the result can be resolved again on
// loading.
json ArgToJson(const Arg& a) {
    switch (a.kind) {
        case Arg::Kind::None: return nullptr;
        case Arg::Kind::Bool: return a.b;
        case Arg::Kind::Int: return a.i;
        case Arg::Kind::Float: return a.f;
        case Arg::Kind::String: return a.s;
        case Arg::Kind::Object: return a.o ? json(a.o->Path()) : json(nullptr);
    }
    return nullptr;
}

// p must point to storage of the type that kind names. kind is separate from f because array
// elements use f.elementKind with the array's own f, which still supplies the enum names and
// reference callbacks. For the plain kinds, from Bool to Rect, the value is converted before it is
// assigned, so a rejected value leaves the field as it was.
void SetValue(FieldKind kind, const FieldInfo& f, void* p, const json& v, const Reflection::Resolver& resolve) {
    switch (kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) Wrong("true or false", v);
            *static_cast<bool*>(p) = v.get<bool>();
            return;
        case FieldKind::Int:
            *static_cast<int*>(p) = Integer(v, "an integer");
            return;
        case FieldKind::Float: *static_cast<float*>(p) = Number(v, "a number"); return;
        case FieldKind::String:
            if (!v.is_string()) Wrong("a string", v);
            *static_cast<std::string*>(p) = v.get<std::string>();
            return;
        case FieldKind::Vec2:
            if (!v.is_array() || v.size() != 2) Wrong("[x, y]", v);
            *static_cast<Vec2*>(p) = {Number(v[0], "[x, y]"), Number(v[1], "[x, y]")};
            return;
        case FieldKind::Vec3:
            if (!v.is_array() || v.size() != 3) Wrong("[x, y, z]", v);
            *static_cast<Vec3*>(p) = {Number(v[0], "[x, y, z]"), Number(v[1], "[x, y, z]"), Number(v[2], "[x, y, z]")};
            return;
        case FieldKind::Color: *static_cast<Color*>(p) = ParseColor(v); return;
        case FieldKind::Rect:
            if (!v.is_array() || v.size() != 4) Wrong("[x, y, width, height]", v);
            *static_cast<Rect*>(p) = {Number(v[0], "[x, y, width, height]"), Number(v[1], "[x, y, width, height]"),
                                      Number(v[2], "[x, y, width, height]"), Number(v[3], "[x, y, width, height]")};
            return;
        case FieldKind::Enum: {
            // -1 stands for "no match" and leads to the error that lists the valid names.
            int value = -1;
            if (v.is_string()) {
                for (size_t i = 0; i < f.enumNames.size(); ++i)
                    if (f.enumNames[i] == v.get<std::string>()) value = int(i);
            } else if (JsonToInt(v, value)) {
                // Numbers are checked against the names only when there are names. Without them,
                // as for a static, any non-negative integer passes.
                if (!f.enumNames.empty() && (value < 0 || value >= int(f.enumNames.size()))) value = -1;
            }
            if (value < 0) {
                std::string names;
                for (auto& n : f.enumNames) names += (names.empty() ? "" : ", ") + n;
                Wrong("one of: " + names, v);
            }
            *static_cast<int*>(p) = value;
            return;
        }
        case FieldKind::Object: {
            auto* h = static_cast<Handle<GameObject>*>(p);
            // null clears the reference; GetValue() writes null for an empty handle, so the two
            // agree.
            if (v.is_null()) { h->Reset(); return; }
            if (!v.is_string()) Wrong("an object path", v);
            GameObject* o = resolve ? resolve(v.get<std::string>()) : nullptr;
            if (!o) throw std::invalid_argument("no object at path " + JsonPreview(v));
            h->Reset(o);
            return;
        }
        case FieldKind::Component: {
            if (v.is_null()) { f.setRef(p, nullptr); return; }
            if (!v.is_string()) Wrong("an object path", v);
            GameObject* o = resolve ? resolve(v.get<std::string>()) : nullptr;
            if (!o) throw std::invalid_argument("no object at path " + JsonPreview(v));
            // The JSON names only the object; findOn picks the component of the field's type on
            // it. The result is checked before setRef, so a missing component leaves the old
            // reference in place.
            Component* c = f.findOn(o);
            if (!c)
                throw std::invalid_argument("object " + JsonPreview(v) + " has no " + Reflection::TypeName(f.refType));
            f.setRef(p, c);
            return;
        }
        case FieldKind::Binding: {
            auto* b = static_cast<Binding*>(p);
            if (!v.is_object() || !v.contains("target") || !v.contains("op"))
                Wrong("a call {\"target\": path, \"op\": name, \"arg\": value}", v);
            if (!v["op"].is_string()) Wrong("an operation name", v["op"]);
            if (v.contains("component") && !v["component"].is_string()) Wrong("a component type name", v["component"]);
            const json& t = v["target"];
            // A target that is not a string is reported like an unknown path, as a call needs a
            // real object.
            GameObject* o = (t.is_string() && resolve) ? resolve(t.get<std::string>()) : nullptr;
            if (!o) throw std::invalid_argument("no object at path " + JsonPreview(t));
            std::string type = v.value("component", std::string());
            std::string op = v["op"].get<std::string>();
            const OpInfo* found = nullptr;
            for (auto& c : o->Components()) {
                const TypeInfo* ti = c->Type();
                // An empty component name lets any component with a description match; a given one
                // limits the search to that type.
                if (!ti || (!type.empty() && ti->name != type)) continue;
                // The first match decides which kind the argument is converted to. Send() may
                // later call the operation on several components, and all of them receive this one
                // argument.
                if ((found = ti->FindOp(op))) break;
            }
            if (!found)
                throw std::invalid_argument("unknown operation '" + Shorten(op, 80) + "' on " + JsonPreview(t) +
                                            (type.empty() ? "" : " (" + type + ")"));
            b->target.Reset(o);
            b->component = type;
            b->operation = op;
            // A missing "arg" is read as null, which suits operations without an argument and
            // object arguments. The other kinds reject it.
            b->arg = ArgFrom(found->arg, v.value("arg", json(nullptr)), resolve);
            return;
        }
        case FieldKind::Array: {
            if (!v.is_array()) Wrong("an array", v);
            // The array takes exactly the length of the JSON, so a shorter list drops the old
            // tail. Elements are then filled in place, in order.
            f.resize(p, v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                try {
                    SetValue(f.elementKind, f, f.element(p, i), v[i], resolve);
                } catch (const std::invalid_argument& e) {
                    // Puts the index before the message, for example "[2]: expected a number, got
                    // ...", so the faulty element can be found in a long list.
                    throw std::invalid_argument("[" + std::to_string(i) + "]: " + e.what());
                }
            }
            return;
        }
    }
}

// Mirrors SetValue() and works under the same contract for kind, f and p. References come out as
// object paths, or null when there is no object.
json GetValue(FieldKind kind, const FieldInfo& f, void* p) {
    switch (kind) {
        case FieldKind::Bool: return *static_cast<bool*>(p);
        case FieldKind::Int: return *static_cast<int*>(p);
        case FieldKind::Float: return *static_cast<float*>(p);
        case FieldKind::String: return *static_cast<std::string*>(p);
        case FieldKind::Vec2: { auto v = *static_cast<Vec2*>(p); return json::array({v.x, v.y}); }
        case FieldKind::Vec3: { auto v = *static_cast<Vec3*>(p); return json::array({v.x, v.y, v.z}); }
        case FieldKind::Color: { auto c = *static_cast<Color*>(p); return json::array({c.r, c.g, c.b, c.a}); }
        case FieldKind::Rect: { auto r = *static_cast<Rect*>(p); return json::array({r.x, r.y, r.width, r.height}); }
        case FieldKind::Enum: {
            int v = *static_cast<int*>(p);
            // A value outside the names, or an enum without names, is written as its number
            // instead of being lost.
            if (v >= 0 && v < int(f.enumNames.size())) return f.enumNames[v];
            return v;
        }
        case FieldKind::Object: {
            GameObject* o = static_cast<Handle<GameObject>*>(p)->Get();
            return o ? json(o->Path()) : json(nullptr);
        }
        case FieldKind::Component: {
            Component* c = f.getRef(p);
            return c ? json(c->gameObject().Path()) : json(nullptr);
        }
        case FieldKind::Binding: {
            auto* b = static_cast<Binding*>(p);
            GameObject* o = b->target.Get();
            return json{{"target", o ? json(o->Path()) : json(nullptr)}, {"op", b->operation}, {"arg", ArgToJson(b->arg)}};
        }
        case FieldKind::Array: {
            json a = json::array();
            // Elements pass through the same function with f.elementKind, so they are formatted
            // like single fields.
            for (size_t i = 0; i < f.size(p); ++i) a.push_back(GetValue(f.elementKind, f, f.element(p, i)));
            return a;
        }
    }
    return nullptr;
}

}  // namespace

// Only stores the build function; nothing is described until the type is looked up. Adding a name
// again reuses its entry and replaces the function.
void Reflection::Add(std::string name, std::type_index type, std::function<void(TypeInfo&)> build) {
    Registry& r = Reg();
    auto [it, fresh] = r.byName.try_emplace(name);
    Entry& e = it->second;
    e.build = std::move(build);
    // Set before build ever runs, so a build function already sees its own name and type in info.
    e.info.name = name;
    e.info.type = type;
    r.byType[type] = &e;
}

// Gives null for an unknown name. The pointer refers into the registry, so callers don't own it.
const TypeInfo* Reflection::Find(std::string_view name) {
    Registry& r = Reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : Built(it->second);
}

const TypeInfo* Reflection::Find(std::type_index type) {
    Registry& r = Reg();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : Built(*it->second);
}

const TypeInfo* Reflection::Of(const Component& c) { return Find(std::type_index(typeid(c))); }

// Builds any type not yet built, so the first call does the work that lookups otherwise spread
// out. The order is by name, since byName is sorted.
std::vector<const TypeInfo*> Reflection::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, e] : Reg().byName) out.push_back(Built(e));
    return out;
}

std::string Reflection::TypeName(std::type_index type) {
    const TypeInfo* t = Find(type);
    // An unregistered type falls back to the compiler's own name, which differs between platforms
    // and is fit only for messages.
    return t ? t->name : type.name();
}

// Compares exactly, case included, and returns null when nothing matches. The pointer leads into
// this TypeInfo; FindOp() and FindStatic() work the same way.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const StaticInfo* TypeInfo::FindStatic(std::string_view n) const {
    for (auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}

void Reflection::SetField(const FieldInfo& f, void* instance, const json& value, const Resolver& resolve) {
    SetValue(f.kind, f, f.address(instance), value, resolve);
    // Runs after the value is in place, and not at all when SetValue() throws, so the hook sees
    // only accepted values.
    if (f.written) f.written(instance);
}

json Reflection::GetField(const FieldInfo& f, void* instance) { return GetValue(f.kind, f, f.address(instance)); }

void Reflection::SetStatic(const StaticInfo& s, const json& value) {
    // SetValue() expects a FieldInfo, so a temporary one carries just the kind. It has no enum
    // names and there is no resolver: an enum static takes a number, and an object path is not
    // found.
    FieldInfo f;
    f.kind = s.kind;
    SetValue(s.kind, f, s.address, value, {});
}

json Reflection::GetStatic(const StaticInfo& s) {
    // As in SetStatic(), there are no enum names here, so an enum static reads back as a number.
    FieldInfo f;
    f.kind = s.kind;
    return GetValue(s.kind, f, s.address);
}

// Strings come out without quotes. Floats use six significant digits, so a float 0.1, which widens
// to 0.100000001490116, prints as "0.1". Everything else is plain JSON text.
std::string Reflection::ToText(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_float()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", v.get<double>());
        return buf;
    }
    return v.dump();
}

// Calls op on the components that have it, limited to one type when type is not empty, and returns
// how many calls were made. 0 means that nothing answered, which is not an error.
int Reflection::Send(GameObject& object, std::string_view op, const Arg& arg, std::string_view type) {
    int n = 0;
    // Copy: a call may add or remove components. Objects have a handful, so the copy stays
    // on the stack (an event sent every frame allocates nothing).
    constexpr size_t kInline = 16;
    Component* inlineComps[kInline];
    std::vector<Component*> heapComps;
    size_t count = 0;
    for (auto& c : object.Components()) {
        if (c->IsDestroyed()) continue;
        if (count < kInline) {
            inlineComps[count++] = c.get();
            continue;
        }
        // On the 17th component the first 16 move over, so heapComps holds the complete list in
        // its original order. Up to 16 it stays empty, and that is how the pointer below chooses
        // the array.
        if (heapComps.empty()) heapComps.assign(inlineComps, inlineComps + kInline);
        heapComps.push_back(c.get());
        ++count;
    }
    Component* const* comps = heapComps.empty() ? inlineComps : heapComps.data();
    // A call may destroy the object itself. The handle is tested before the next component is
    // touched, and the loop stops once the object is gone.
    Handle<GameObject> alive(&object);
    for (size_t i = 0; i < count; ++i) {
        Component* c = comps[i];
        if (!alive) break;
        const TypeInfo* t = c->Type();
        if (!t || (!type.empty() && t->name != type)) continue;
        if (const OpInfo* o = t->FindOp(op)) {
            o->invoke(*c, arg);
            ++n;
        }
    }
    return n;
}

// Returns the number of calls made, or 0 when the target no longer exists, so a binding may
// outlive its object. An empty component name reaches all components that have the operation.
int Binding::Invoke() const {
    GameObject* o = target.Get();
    if (!o) return 0;
    return Reflection::Send(*o, operation, arg, component);
}

}  // namespace engine
