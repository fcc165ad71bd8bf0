/*
 * Turns JSON text into a detached tree of game objects in two passes. BuildObject walks the JSON,
 * makes objects and components and queues each component's fields; SetFields then assigns the
 * queue, so a reference can name an object that comes later in the text. A prefab instance is
 * merged into a copy of the cached prefab JSON and goes through BuildObject like a plain object.
 * The BuiltScene being filled owns the new objects, so an exception frees them along with it.
 * Instantiate passes its result to World::Adopt itself, while the BuildScene functions leave that
 * to their caller.
 */
#include "engine/core/scene_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

using json = nlohmann::json;

// Joins the non-empty parts with ": ", as in "a.json: Player: components[0].type: unknown
// component 'X'". Only what() is shortened; the members keep the full strings. The base class is
// initialised before the members, so the strings are still intact when the message is built from
// them.
SceneError::SceneError(std::string f, std::string p, std::string k, std::string m)
    : std::runtime_error(Shorten(f, 300) + (p.empty() ? "" : ": " + Shorten(p, 300)) +
                         (k.empty() ? "" : ": " + Shorten(k, 200)) + ": " + Shorten(m, 600)),
      file(std::move(f)), objectPath(std::move(p)), key(std::move(k)), reason(std::move(m)) {}

std::string ReadTextFile(const std::string& path) {
    // Same bound as the JSON reader's default, so a file too large to parse is refused while it is
    // being read.
    constexpr size_t kMaxBytes = JsonLimits{}.maxBytes;
    std::string text;
    int err = 0;
    switch (ReadFileBounded(path, kMaxBytes, text, err)) {
        case FileRead::Ok: return text;
        case FileRead::CannotOpen: throw SceneError(path, "", "", "cannot open file");
        case FileRead::CannotRead:
            throw SceneError(path, "", "", std::string("cannot read the file: ") + std::strerror(err));
        // Leaves the switch for the throw below it, which reports the size limit.
        case FileRead::TooLarge: break;
    }
    throw SceneError(path, "", "", "the file is larger than " + std::to_string(kMaxBytes) + " bytes");
}

namespace {

// One component whose fields are set once the whole tree exists.
struct PendingFields {
    // Not owned: the component belongs to its object in BuiltScene::objects, which outlives the
    // queue.
    Component* component;
    const TypeInfo* type;
    json fields;  // copy: prefab overrides are merged into it
    std::string objectPath;
    // Place of the component in its object, such as "components[1]"; SetFields appends ".field" to
    // it for error messages.
    std::string key;
    std::string file;
    // Null until BuildPrefabInstance has built the enclosing instance, and it stays null for
    // components outside a prefab.
    GameObject* prefabRoot;  // for "./" paths
};

// A prefab that holds itself twice would otherwise double at every level.
constexpr size_t kMaxObjects = 200000;

// Holds the state of one build. Call BuildObject for each top-level object first and SetFields
// once after the last, because SetFields resolves references against the roots collected so far.
class Builder {
public:
    Builder(World& world, BuiltScene& out) : world_(world), out_(out) {}

    // Creates one object and, through recursion, its subtree. Components are added before the
    // children are built, and both in array order, so pending_ lists a parent's components ahead
    // of those of its children.
    GameObject* BuildObject(const json& j, GameObject* parent, const std::string& file, const std::string& key,
                            GameObject* prefabRoot, int depth) {
        // The object doesn't exist yet, so errors up to its creation name the parent's path and
        // the key within it.
        std::string where = parent ? parent->Path() : "";
        if (!j.is_object()) throw SceneError(file, where, key, "expected an object {\"name\": ...}");
        // Top-level objects start at depth 0, so depth 64 is still accepted and 65 throws. Each
        // prefab expansion also uses up one level.
        if (depth > 64) throw SceneError(file, where, key, "objects nested too deeply (prefab cycle?)");
        if (out_.objects.size() >= kMaxObjects)
            throw SceneError(file, where, key, "more than " + std::to_string(kMaxObjects) + " objects (prefab cycle?)");
        // Must come before the key check, since "prefab" and "overrides" are not in the known
        // list. Other keys of an instance are checked when the merged prefab comes back through
        // here.
        if (j.contains("prefab")) return BuildPrefabInstance(j, parent, file, key, depth);

        static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                      "components", "children"};
        // A misspelt key is an error rather than being ignored, so "postion" stops the load
        // instead of leaving the object at the origin.
        for (auto& [k, v] : j.items()) {
            bool ok = false;
            for (const char* n : known) ok = ok || k == n;
            if (!ok) throw SceneError(file, where, key + "." + k, "unknown object key");
        }
        if (j.contains("name") && !j["name"].is_string())
            throw SceneError(file, where, key + ".name", "expected a string, got " + JsonPreview(j["name"]));
        std::string name = j.value("name", std::string("GameObject"));
        auto obj = std::make_unique<GameObject>(&world_, name);
        // The raw pointer stays valid after the move below and when the vector grows, because the
        // object itself lives on the heap.
        GameObject* o = obj.get();
        out_.objects.push_back(std::move(obj));
        if (parent) o->SetParent(parent, false);
        else out_.roots.push_back(o);
        // Taken after SetParent so that the path in later messages includes the ancestors.
        std::string path = o->Path();
        ApplyObjectKeys(o, j, file, path);
        if (j.contains("components")) {
            const json& cs = j["components"];
            if (!cs.is_array()) throw SceneError(file, path, "components", "expected an array");
            for (size_t i = 0; i < cs.size(); ++i)
                AddComponent(o, cs[i], file, path, "components[" + std::to_string(i) + "]", prefabRoot);
        }
        if (j.contains("children")) {
            const json& ch = j["children"];
            if (!ch.is_array()) throw SceneError(file, path, "children", "expected an array");
            for (size_t i = 0; i < ch.size(); ++i)
                BuildObject(ch[i], o, file, "children[" + std::to_string(i) + "]", prefabRoot, depth + 1);
        }
        return o;
    }

    // Second pass: looks up each queued key in the component's TypeInfo and sets the field by
    // reflection. An invalid_argument from a setter is rethrown as a SceneError that names the
    // file, object and field.
    void SetFields() {
        for (auto& p : pending_) {
            GameObject* base = p.prefabRoot;
            // A "./" path starts at the prefab instance of the component being set, so the
            // resolver is made anew for each entry.
            auto resolve = [this, base](const std::string& path) { return Resolve(path, base); };
            for (auto& [k, v] : p.fields.items()) {
                // "type" was used to create the component, and "enabled" is handled after the
                // loop, once the other fields have their values.
                if (k == "type" || k == "enabled") continue;
                const FieldInfo* f = p.type->FindField(k);
                if (!f) throw SceneError(p.file, p.objectPath, p.key + "." + k, "unknown field of " + p.type->name);
                try {
                    Reflection::SetField(*f, p.component, v, resolve);
                } catch (const std::invalid_argument& e) {
                    throw SceneError(p.file, p.objectPath, p.key + "." + k, e.what());
                }
            }
            if (p.fields.contains("enabled")) {
                if (!p.fields["enabled"].is_boolean())
                    throw SceneError(p.file, p.objectPath, p.key + ".enabled", "expected true or false");
                p.component->SetEnabled(p.fields["enabled"].get<bool>());
            }
        }
    }

private:
    // Merges the instance's keys, added components and overrides into a copy of the prefab, builds
    // that, then builds the instance's added children under the result. Last, it binds the queued
    // components of this instance to their prefab root.
    GameObject* BuildPrefabInstance(const json& j, GameObject* parent, const std::string& file, const std::string& key,
                                    int depth) {
        std::string where = parent ? parent->Path() : "";
        if (!j["prefab"].is_string()) throw SceneError(file, where, key + ".prefab", "expected a prefab name");
        std::string prefab = j["prefab"].get<std::string>();
        std::string prefabFile = Paths::Data("prefabs/" + prefab + ".json");
        // Catches a prefab that contains itself directly or through others: with A holding B and B
        // holding A, expanding_ is [A, B] when A comes up again.
        for (const std::string& open : expanding_)
            if (open == prefab) throw SceneError(file, where, key + ".prefab", "prefab '" + prefab + "' holds itself");
        auto cached = prefabs_.find(prefab);
        if (cached == prefabs_.end()) {
            json parsed;
            try {
                parsed = ParseJson(ReadTextFile(prefabFile));
            } catch (const JsonReadError& e) {
                // Bad JSON is reported against the prefab file, while an unreadable file is
                // reported against the instance that asked for it, since the name there may be the
                // mistake.
                throw SceneError(prefabFile, "", "", std::string("malformed JSON: ") + e.what());
            } catch (const SceneError& e) {
                throw SceneError(file, where, key + ".prefab", "prefab '" + prefab + "': " + e.reason);
            }
            cached = prefabs_.emplace(prefab, std::move(parsed)).first;
        }
        // A copy, because the merge below edits it and the cached JSON must stay as read for the
        // next instance.
        json pj = cached->second;
        if (!pj.is_object()) throw SceneError(prefabFile, "", "", "a prefab is one object {\"name\": ...}");
        // Instance keys replace the prefab's own; components and children are added. The added
        // children are built after the prefab's own, outside it: they may hold the same prefab.
        const json* extraChildren = nullptr;
        for (auto& [k, v] : j.items()) {
            if (k == "prefab" || k == "overrides") continue;
            if (k == "children") {
                if (!v.is_array()) throw SceneError(file, where, key + "." + k, "expected an array");
                // Kept aside instead of being appended to the prefab's children, so that
                // expanding_ no longer holds this prefab when they are built.
                extraChildren = &v;
            } else if (k == "components") {
                if (!v.is_array()) throw SceneError(file, where, key + "." + k, "expected an array");
                json& list = pj[k];
                // pj[k] creates a null entry when the prefab has no components, and push_back
                // needs the array made here.
                if (!list.is_array()) list = json::array();
                for (auto& e : v) list.push_back(e);
            } else {
                pj[k] = v;
            }
        }
        // Runs after the loop above, so an override can also reach a component that the instance
        // itself added.
        if (j.contains("overrides")) {
            const json& ov = j["overrides"];
            if (!ov.is_object()) throw SceneError(file, where, key + ".overrides", "expected {\"Type\": {fields}}");
            json& comps = pj["components"];
            for (auto& [type, fields] : ov.items()) {
                bool found = false;
                if (comps.is_array())
                    for (auto& c : comps)
                        if (c.is_object() && c.contains("type") && c["type"].is_string() &&
                            c["type"].get_ref<const std::string&>() == type) {
                            if (!fields.is_object())
                                throw SceneError(file, where, key + ".overrides." + type, "expected an object of fields");
                            // Replaces single fields and keeps the rest: {"Bag": {"value": 10}} on
                            // {"type": "Bag", "value": 1, "size": 2} gives value 10 and size 2.
                            // Only the first component of that type is changed, because of the
                            // break below.
                            for (auto& [fk, fv] : fields.items()) c[fk] = fv;
                            found = true;
                            break;
                        }
                if (!found)
                    throw SceneError(file, where, key + ".overrides." + type,
                                     "prefab '" + prefab + "' has no component " + type);
            }
        }
        // Guards only the prefab's own content. An exception skips the pop, which does no harm
        // because the whole Builder is then discarded.
        expanding_.push_back(prefab);
        GameObject* o = BuildObject(pj, parent, prefabFile, "", nullptr, depth + 1);
        expanding_.pop_back();
        if (extraChildren) {
            // Numbers the added children after the prefab's own in messages: with two own
            // children, the first added one is "children[2]". Their depth matches too, as the
            // prefab root is at depth + 1.
            size_t own = pj.contains("children") ? pj["children"].size() : 0;
            for (size_t i = 0; i < extraChildren->size(); ++i)
                BuildObject((*extraChildren)[i], o, prefabFile, "children[" + std::to_string(own + i) + "]", nullptr,
                            depth + 2);
        }
        // "./" paths inside the prefab resolve against this instance.
        for (auto& p : pending_)
            if (p.prefabRoot == nullptr && p.file == prefabFile && IsInTree(p.component, o)) p.prefabRoot = o;
        return o;
    }

    // True when the component sits on root or below it. The check matters when an instance has a
    // second instance of the same prefab as an added child: the inner one finishes first, while
    // the outer one's entries have the same file and still no root, and must not be bound to the
    // inner object.
    static bool IsInTree(Component* c, GameObject* root) {
        for (GameObject* g = &c->gameObject(); g; g = g->Parent())
            if (g == root) return true;
        return false;
    }

    // Applies the object's own keys. Absent tag, layer and active leave the object as constructed,
    // but position, rotation and scale are always written, with zero, zero and one as defaults.
    void ApplyObjectKeys(GameObject* o, const json& j, const std::string& file, const std::string& path) {
        // Returns def for a missing key; a present one must be an array of exactly three numbers
        // or the load fails.
        auto vec3 = [&](const char* k, Vec3 def) {
            if (!j.contains(k)) return def;
            const json& v = j[k];
            Vec3 out;
            if (!v.is_array() || v.size() != 3 || !JsonToFloat(v[0], out.x) || !JsonToFloat(v[1], out.y) ||
                !JsonToFloat(v[2], out.z))
                throw SceneError(file, path, k, "expected [x, y, z], got " + JsonPreview(v));
            return out;
        };
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) throw SceneError(file, path, "tag", "expected a string");
            o->tag = j["tag"].get<std::string>();
        }
        if (j.contains("layer")) {
            const json& l = j["layer"];
            int layer = -1;
            if (!JsonToInt(l, layer) || layer < 0 || layer > 31)
                throw SceneError(file, path, "layer", "expected an integer 0..31, got " + JsonPreview(l));
            o->SetLayer(layer);
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) throw SceneError(file, path, "active", "expected true or false");
            o->SetActive(j["active"].get<bool>());
        }
        o->transform().SetLocalPosition(vec3("position", {}));
        o->transform().SetLocalRotation(Quat::Euler(vec3("rotation", {})));
        o->transform().SetLocalScale(vec3("scale", Vec3::One()));
    }

    // Creates the component at once but only queues its JSON, since its references may point to
    // objects not built yet.
    void AddComponent(GameObject* o, const json& c, const std::string& file, const std::string& path,
                      const std::string& key, GameObject* prefabRoot) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            throw SceneError(file, path, key, "expected {\"type\": \"ComponentName\", ...}");
        std::string type = c["type"].get<std::string>();
        const TypeInfo* info = Reflection::Find(type);
        // A type that is registered without a create function is reported as unknown too.
        if (!info || !info->create) throw SceneError(file, path, key + ".type", "unknown component '" + type + "'");
        Component* comp = o->AddComponentByName(type);
        pending_.push_back({comp, info, c, path, key, file, prefabRoot});
    }

    // Finds the object a reference names, or returns null. "./Label" looks under the prefab root
    // and "./" or "." is that root. Other paths begin at a root: "/Canvas/Panel/Label" drops the
    // slash, matches a root named "Canvas" and asks it for "Panel/Label".
    GameObject* Resolve(const std::string& path, GameObject* prefabRoot) const {
        if (path.rfind("./", 0) == 0) {
            if (!prefabRoot) return nullptr;
            return path.size() == 2 ? prefabRoot : prefabRoot->FindChild(path.substr(2));
        }
        if (path == ".") return prefabRoot;
        std::string_view p = path;
        if (!p.empty() && p.front() == '/') p.remove_prefix(1);
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        // Objects of this build win over those already in the world. If a root has the right name
        // but lacks the child, the search goes on to the next root of that name.
        for (GameObject* r : out_.roots)
            if (r->name == first) {
                GameObject* g = slash == std::string_view::npos ? r : r->FindChild(p.substr(slash + 1));
                if (g) return g;
            }
        // Objects kept from earlier scenes (or the running world, for prefabs).
        for (GameObject* r : world_.Roots())
            if (r->name == first) {
                GameObject* g = slash == std::string_view::npos ? r : r->FindChild(p.substr(slash + 1));
                if (g) return g;
            }
        return nullptr;
    }

    World& world_;
    BuiltScene& out_;
    // Filled in build order by AddComponent and read by SetFields.
    std::vector<PendingFields> pending_;
    std::map<std::string, json> prefabs_;  // read once per build
    std::vector<std::string> expanding_;   // prefabs being built, outermost first
};

// With single, doc is one object and becomes the only root; otherwise it must be a scene with an
// "objects" array. Unknown top-level keys throw, with "name" and "comment" accepted but not used
// here.
BuiltScene Build(World& world, const json& doc, const std::string& source, bool single) {
    BuiltScene out;
    Builder b(world, out);
    if (single) {
        b.BuildObject(doc, nullptr, source, "", nullptr, 0);
    } else {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            throw SceneError(source, "", "objects", "a scene file is {\"objects\": [...]}");
        for (auto& [k, v] : doc.items())
            if (k != "objects" && k != "name" && k != "comment")
                throw SceneError(source, "", k, "unknown scene key");
        const json& objs = doc["objects"];
        for (size_t i = 0; i < objs.size(); ++i)
            b.BuildObject(objs[i], nullptr, source, "objects[" + std::to_string(i) + "]", nullptr, 0);
    }
    b.SetFields();
    return out;
}

json Parse(const std::string& text, const std::string& source) {
    try {
        return ParseJson(text);
    } catch (const JsonReadError& e) {
        throw SceneError(source, "", "", std::string("malformed JSON: ") + e.what());
    }
}

}  // namespace

// Callers need to catch only SceneError for bad content: parse errors are converted in Parse, and
// JSON type errors from the build are converted here.
BuiltScene BuildSceneFromText(World& world, const std::string& text, const std::string& source) {
    json doc = Parse(text, source);
    try {
        return Build(world, doc, source, false);
    } catch (const json::exception& e) {  // a wrong type the checks above missed
        throw SceneError(source, "", "", Shorten(e.what()));
    }
}

BuiltScene BuildSceneFromFile(World& world, const std::string& path) {
    return BuildSceneFromText(world, ReadTextFile(path), path);
}

// Wraps the name in a {"prefab": ...} document, so it takes the same path as an instance in a
// scene file. Position and rotation replace the prefab root's own values, while its scale is kept.
GameObject* Instantiate(std::string_view prefab, Vec3 position, Quat rotation, GameObject* parent) {
    World* w = World::Current();
    if (!w) return nullptr;
    try {
        json doc = json{{"prefab", std::string(prefab)}};
        BuiltScene s = Build(*w, doc, "Instantiate(" + std::string(prefab) + ")", true);
        GameObject* root = s.roots.front();
        root->transform().SetLocalPosition(position);
        root->transform().SetLocalRotation(rotation);
        // The parent is attached before Adopt, so the object already has its place in the
        // hierarchy when the world takes it over.
        if (parent) root->SetParent(parent, false);
        w->Adopt(std::move(s.objects), s.roots);
        return root;
    } catch (const SceneError& e) {
        Log::Error(e.what());
        return nullptr;
    } catch (const json::exception& e) {
        Log::Error("Instantiate(" + std::string(prefab) + "): " + Shorten(e.what()));
        return nullptr;
    }
}

// Places the root at zero position with a default rotation relative to parent, so a position
// stored in the prefab root is not used.
GameObject* Instantiate(std::string_view prefab, GameObject* parent) {
    return Instantiate(prefab, Vec3{}, Quat{}, parent);
}

}  // namespace engine
