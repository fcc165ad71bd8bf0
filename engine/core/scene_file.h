#pragma once
// Scene files: JSON object trees with components, field values, references by object path and
// prefab instances with overrides. A load either builds everything or nothing.
//
//   {"objects": [{"name": "Player", "tag": "Player", "position": [0, 1, 0],
//                 "components": [{"type": "Rigidbody", "mass": 70}],
//                 "children": [...]},
//                {"prefab": "Bag", "name": "Bag1", "position": [4, 0, 2],
//                 "overrides": {"Bag": {"value": 10}}}]}
//
// Reference paths are absolute from a scene root ("Canvas/Panel/Label"), or relative to the
// enclosing prefab's root when they start with "./".
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class World;

// Names the file, the object path and the key that failed.
class SceneError : public std::runtime_error {
public:
    SceneError(std::string file, std::string objectPath, std::string key, std::string message);
    const std::string file, objectPath, key, reason;
};

// A parsed, fully built but detached tree: nothing has run yet.
struct BuiltScene {
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> roots;
};

// Reads and builds; throws SceneError. `sourceName` is used in messages.
BuiltScene BuildSceneFromText(World& world, const std::string& text, const std::string& sourceName);
BuiltScene BuildSceneFromFile(World& world, const std::string& path);
std::string ReadTextFile(const std::string& path);  // throws SceneError when unreadable

// Builds a prefab (scenes/prefabs/NAME.json) into the running world and activates it.
// Returns nullptr and logs the error when the prefab cannot be built.
GameObject* Instantiate(std::string_view prefab, GameObject* parent = nullptr);
GameObject* Instantiate(std::string_view prefab, Vec3 position, Quat rotation, GameObject* parent = nullptr);

}  // namespace engine
