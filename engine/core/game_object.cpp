/*
 * Maintains the scene tree and what hangs on it. parent_ and children_ are two views of one link,
 * and the active state is derived from an object's own switch and its parent's result, then pushed
 * down the subtree. The world hears of components, moves and activation changes only once live_ is
 * set; before that, calls just record state here.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World* world, std::string n) : name(std::move(n)), world_(world), transform_(this) {}

// Handles test this flag, and it drops before the members are destroyed, so a handle to this
// object already reads empty while its components' destructors run.
GameObject::~GameObject() { life_->alive = false; }

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer " + std::to_string(layer) + " of '" + name + "' is outside 0..31");
        layer = std::clamp(layer, 0, 31);
    }
    if (layer == layer_) return;
    layer_ = layer;
    transform_.Changed();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    if (live_) UpdateActiveInHierarchy(parentActive, true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive, bool notify) {
    // A destroyed object counts as inactive, and the recursion below hands that result to its
    // whole subtree.
    bool now = parentActive && activeSelf_ && !destroyed_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed && notify) {
        for (size_t i = 0; i < components_.size(); ++i) world_->ActivationChanged(components_[i].get(), now);
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now, notify);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    // Meeting this object on the way up from the new parent means a cycle, which would make Path
    // and the activation recursion endless.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) {
            Log::Error("cannot parent '" + name + "' under its own descendant");
            return;
        }
    // Read before the links change, since the world pose depends on the parent.
    Vec3 wp = transform_.position();
    Quat wr = transform_.rotation();
    Vec3 ws = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transform_.Changed();
    if (keepWorldPose) {
        transform_.SetPosition(wp);
        transform_.SetRotation(wr);
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3::One();
        // A world scale of 6 under a parent scaled by 2 becomes a local 3; a zero parent scale
        // cannot be divided out, so the world value is kept.
        auto safe = [](float a, float s) { return s != 0 ? a / s : a; };
        transform_.SetLocalScale({safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)});
    }
    if (live_) {
        world_->Reparented(this);
        UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, true);
    }
}

int GameObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    // For "a/b" the first round looks for "a" and leaves "b", and the second empties the path. An
    // empty path returns this object, and a missing part ends the loop with nullptr. The first
    // child with the name is followed, without trying later namesakes.
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : cur->children_)
            if (!c->destroyed_ && c->name == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before Register, so the world receives a component that already knows its object.
    raw->object_ = this;
    components_.push_back(std::move(c));
    if (live_) world_->Register(raw);
}

Component* GameObject::AddComponentByName(std::string_view type) {
    const TypeInfo* info = Reflection::Find(type);
    if (!info || !info->create) return nullptr;
    auto c = info->create();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

bool GameObject::IsDoomed(const Component* c) const { return c->destroyed_; }

int GameObject::SendMessage(std::string_view op) { return Reflection::Send(*this, op, Arg{}); }

int GameObject::SendMessage(std::string_view op, const Arg& arg) { return Reflection::Send(*this, op, arg); }

GameObject* GameObject::Find(std::string_view pathOrName) {
    World* w = World::Current();
    return w ? w->Find(pathOrName) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    World* w = World::Current();
    return w ? w->FindWithTag(tag) : nullptr;
}

}  // namespace engine
