/*
 * Keeps the enabled shadows in one shared list and works out the disc to draw under an object.
 * OnEnable and OnDisable edit that list through slot_, the component's own index in it, so removal
 * needs no search. Place casts a ray down and turns the height it finds into a centre, a size and
 * a darkness.
 */
#include "engine/render/blob_shadow.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/enabled_list.h"

namespace engine {
namespace {
std::vector<BlobShadow*>& Enabled() {
    static std::vector<BlobShadow*> list;
    return list;
}
size_t& Live() {
    static size_t n = 0;
    return n;
}

bool Within(const GameObject* o, const GameObject* root) {
    for (; o; o = o->Parent())
        if (o == root) return true;
    return false;
}
}  // namespace

SKY_COMPONENT(BlobShadow) {
    b.Field("radius", &BlobShadow::radius);
    b.Field("opacity", &BlobShadow::opacity);
    b.Field("maxHeight", &BlobShadow::maxHeight);
    b.Field("offset", &BlobShadow::offset);
}

const std::vector<BlobShadow*>& BlobShadow::AllEnabled() { return Enabled(); }
BlobShadow::BlobShadow() { EnabledBuilt(Enabled(), Live()); }
BlobShadow::~BlobShadow() { --Live(); }
void BlobShadow::OnEnable() { EnabledAdd(Enabled(), this, slot_); }
void BlobShadow::OnDisable() { EnabledRemove(Enabled(), this, slot_, &BlobShadow::slot_); }

bool BlobShadow::Place(Vec3& centre, float& size, float& alpha) const {
    const Transform& t = transform();
    Vec3 from = t.TransformPoint(offset) + Vec3{0, 0.4f, 0};
    RaycastHit hit;
    // Skip the object's own colliders (a car's body, a rider's bike) by casting on below them.
    for (int tries = 0; tries < 3; ++tries) {
        if (!Physics::Raycast(from, Vec3{0, -1, 0}, hit, maxHeight + 0.4f)) return false;
        if (!hit.collider || !Within(&hit.collider->gameObject(), &gameObject())) break;
        // Restarts just under the surface hit so the same face isn't found again. A third hit
        // within the object's own hierarchy gives up, as no ground was reached.
        from = hit.point - Vec3{0, 0.01f, 0};
        if (tries == 2) return false;
    }
    float height = std::max(0.f, t.TransformPoint(offset).y - hit.point.y);
    float fade = 1 - height / std::max(maxHeight, 0.01f);
    if (fade <= 0) return false;
    centre = hit.point + Vec3{0, 0.03f, 0};
    size = 2 * radius * (1 + 0.08f * height);
    // With the default fields at height 5, fade is 0.8, size 1.4 and alpha 0.55 * 0.64 = 0.352.
    alpha = std::clamp(opacity, 0.f, 1.f) * fade * fade;
    return alpha > 0.01f;
}

}  // namespace engine
