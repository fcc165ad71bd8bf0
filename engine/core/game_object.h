#pragma once
// Scene objects: name, tag, layer, activation, a transform and a list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component_cast.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

struct Arg;
class Component;
class World;

// On a cache line of its own: the renderer reads an object's world, parent and kept world pose
// for thousands of objects a frame, all on its second line (see the fields' order below).
class alignas(64) GameObject {
public:
    GameObject(World* world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";

    int Layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; other values are clamped and logged

    // Active-self is this object's own switch; active-in-hierarchy also needs every ancestor on.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }
    // keepWorldPose: the object stays where it is in the world, its local pose changes.
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    int SiblingIndex() const;
    GameObject* FindChild(std::string_view path) const;  // "a/b/c" below this object
    std::string Path() const;                            // "Root/child/grandchild"

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponentByName(std::string_view type);  // nullptr for an unknown type
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !IsDoomed(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls the named operation on every component of this object that has it.
    // Returns how many components received it.
    int SendMessage(std::string_view operation);
    int SendMessage(std::string_view operation, const Arg& arg);

    bool IsDestroyed() const { return destroyed_; }
    std::weak_ptr<Lifetime> LifetimeToken() const { return life_; }

    // Finds an active object by path from a scene root ("Canvas/Panel") or by name anywhere.
    static GameObject* Find(std::string_view pathOrName);
    static GameObject* FindWithTag(std::string_view tag);

private:
    friend class World;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    bool IsDoomed(const Component* c) const;
    void UpdateActiveInHierarchy(bool parentActive, bool notify);

    World* world_;
    GameObject* parent_ = nullptr;  // next to the transform: a world pose reads both
    Transform transform_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until the world adopts it
    bool destroyed_ = false;          // queued for destruction at end of frame
    bool dontDestroyOnLoad_ = false;
    bool live_ = false;               // adopted by the world: lifecycle calls are delivered
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<Lifetime> life_ = std::make_shared<Lifetime>();
};

}  // namespace engine

#include "engine/core/game_object_inl.h"
