#include "engine/anim/clip_pose.h"

#include "engine/core/log.h"

namespace engine::animdetail {
namespace {
void SetAxis(Vec3& v, int axis, float value) {
    if (axis == 0) v.x = value;
    else if (axis == 1) v.y = value;
    else v.z = value;
}
}  // namespace

void ClipPose::Apply(const AnimClip& clip, GameObject& root, float time, std::string_view owner) {
    if (!bound_) {
        bound_ = true;
        targets_.clear();
        for (const AnimTrack& t : clip.tracks) {
            GameObject* o = t.path.empty() ? &root : root.FindChild(t.path);
            if (!o)
                Log::Warning(std::string(owner) + " on '" + root.Path() + "': clip '" + clip.name + "' animates '" +
                             t.path + "', which is not there");
            targets_.emplace_back(o);
        }
    }
    for (size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
        GameObject* o = targets_[i].Get();
        if (!o) continue;
        const AnimTrack& t = clip.tracks[i];
        Vec3 v = t.Evaluate(time);
        Transform& tr = o->transform();
        switch (t.property) {
            case AnimProperty::Position:
                if (t.axis < 0) tr.localPosition = v;
                else SetAxis(tr.localPosition, t.axis, v.x);
                break;
            case AnimProperty::Scale:
                if (t.axis < 0) tr.localScale = v;
                else SetAxis(tr.localScale, t.axis, v.x);
                break;
            case AnimProperty::Rotation: tr.localRotation = Quat::Euler(v); break;
            case AnimProperty::Active: o->SetActive(v.x != 0); break;
        }
    }
}

}  // namespace engine::animdetail
