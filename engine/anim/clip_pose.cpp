/*
 * Plays an animation clip onto the objects below a root. Bind turns the tracks' paths into a list
 * of targets in track order, and Apply evaluates the tracks at a time and writes the values into
 * the transforms. Between the two, Refresh renews the raw pointers from their handles when the
 * world's change counter has moved.
 */
#include "engine/anim/clip_pose.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::animdetail {
namespace {
Vec3 WithAxis(Vec3 v, int axis, float value, float blend) {
    float& a = axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    a = Lerp(a, value, blend);
    return v;
}
}  // namespace

void ClipPose::Bind(const AnimClip& clip, GameObject& root, std::string_view owner) {
    bound_ = true;
    targets_.clear();
    for (const AnimTrack& t : clip.tracks) {
        GameObject* o = t.path.empty() ? &root : root.FindChild(t.path);
        if (!o)
            Log::Warning(std::string(owner) + " on '" + root.Path() + "': clip '" + clip.name + "' animates '" + t.path +
                         "', which is not there");
        // A missing object gets an entry too, since Apply pairs targets and tracks by index.
        targets_.push_back({Handle<GameObject>(o), o});
    }
    checkedIn_ = &root.world();
    checkedAt_ = root.world().HierarchyChanges();
}

void ClipPose::Refresh(const GameObject& root) {
    const World& w = root.world();
    if (checkedIn_ == &w && checkedAt_ == w.HierarchyChanges()) return;  // nothing freed since
    // Only the handles are asked, not the paths, so an object created later at a missing path is
    // picked up by the next Bind, not here.
    for (Target& t : targets_) t.object = t.handle.Get();
    checkedIn_ = &w;
    checkedAt_ = w.HierarchyChanges();
}

void ClipPose::Apply(const AnimClip& clip, GameObject& root, float time, std::string_view owner, float blend,
                     bool switchesOnly) {
    blend = std::clamp(blend, 0.f, 1.f);
    if (!bound_) Bind(clip, root, owner);
    Refresh(root);
    for (size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
        const AnimTrack& t = clip.tracks[i];
        if (switchesOnly && t.property != AnimProperty::Active) continue;
        GameObject* o = targets_[i].object;
        if (!o) continue;
        Vec3 v = t.Evaluate(time);
        Transform& tr = o->transform();
        switch (t.property) {
            case AnimProperty::Position:
                // A negative axis means the track drives the whole vector; otherwise its single
                // value arrives in v.x.
                if (t.axis < 0) tr.SetLocalPosition(Lerp(tr.localPosition(), v, blend));
                else tr.SetLocalPosition(WithAxis(tr.localPosition(), t.axis, v.x, blend));
                break;
            case AnimProperty::Scale:
                if (t.axis < 0) tr.SetLocalScale(Lerp(tr.localScale(), v, blend));
                else tr.SetLocalScale(WithAxis(tr.localScale(), t.axis, v.x, blend));
                break;
            case AnimProperty::Rotation:
                tr.SetLocalRotation(blend >= 1 ? Quat::Euler(v) : Slerp(tr.localRotation(), Quat::Euler(v), blend));
                break;
            case AnimProperty::Active: o->SetActive(v.x != 0); break;
        }
    }
}

}  // namespace engine::animdetail
