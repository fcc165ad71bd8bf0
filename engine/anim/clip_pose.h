#pragma once
// Internal: a clip bound to the objects it moves below one root object.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine::animdetail {

class ClipPose {
public:
    // Writes the clip's pose at `time` seconds into it. Paths are looked up on first use; a
    // path with no object is reported once (naming the `owner` component type) and skipped.
    // With `blend` below 1 each animated value moves only that share of the way from where it
    // is to the clip's value (a cross-fade from the previous pose); `active` always switches.
    // `switchesOnly` writes the `active` tracks alone (a body nobody sees).
    void Apply(const AnimClip& clip, GameObject& root, float time, std::string_view owner, float blend = 1,
               bool switchesOnly = false);
    void Unbind() { bound_ = false; }
    // Looks the paths up now (as the first Apply would), so play never has to.
    void Bind(const AnimClip& clip, GameObject& root, std::string_view owner);
    bool Bound() const { return bound_; }

private:
    struct Target {
        Handle<GameObject> handle;
        GameObject* object = nullptr;  // as the handle said when the world last changed shape
    };
    // The handles are asked again only after objects came or went: a crowd's poses are many,
    // and a handle's question reaches into memory of its own.
    void Refresh(const GameObject& root);

    std::vector<Target> targets_;
    const World* checkedIn_ = nullptr;
    unsigned long long checkedAt_ = 0;  // the world's HierarchyChanges() then
    bool bound_ = false;
};

}  // namespace engine::animdetail
