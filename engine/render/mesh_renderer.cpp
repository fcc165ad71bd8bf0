/*
 * Keeps one shared list of the renderers to draw one by one. Enabling, disabling, merging and
 * destruction each change their own state first, then call Relist, which adds or removes the
 * renderer to match; a merged one reports to its StaticGeometry instead.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/reflection.h"
#include "engine/render/static_geometry.h"

namespace engine {
namespace {
std::vector<MeshRenderer*>& Enabled() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}
}  // namespace

SKY_COMPONENT(MeshRenderer) {
    b.Enum("mesh", &MeshRenderer::mesh, {"Box", "Plane", "Capsule", "Cylinder", "Sphere"});
    b.Field("color", &MeshRenderer::color);
}

const std::vector<MeshRenderer*>& MeshRenderer::AllEnabled() { return Enabled(); }

MeshRenderer::~MeshRenderer() {
    // Cleared first so that Relist takes a listed renderer out, leaving no dangling pointer in the
    // list.
    enabled_ = false;
    Relist();
    if (staticGeometry_) staticGeometry_->PartGone(staticPart_);
}

void MeshRenderer::OnEnable() {
    enabled_ = true;
    Relist();
    if (staticGeometry_) staticGeometry_->PartShown(staticPart_, true);
}

void MeshRenderer::OnDisable() {
    enabled_ = false;
    Relist();
    if (staticGeometry_) staticGeometry_->PartShown(staticPart_, false);
}

void MeshRenderer::SetMerged(StaticGeometry* geometry, uint32_t part) {
    staticGeometry_ = geometry;
    staticPart_ = part;
    Relist();
}

void MeshRenderer::Relist() {
    const bool want = enabled_ && !staticGeometry_;
    // Repeated calls change nothing, so a renderer is never listed twice.
    if (want == listed_) return;
    listed_ = want;
    auto& v = Enabled();
    if (want) {
        slot_ = v.size();
        v.push_back(this);
    } else if (slot_ < v.size() && v[slot_] == this) {
        // Swap-remove keeps enabling and disabling constant time with thousands of renderers.
        v[slot_] = v.back();
        // The moved renderer needs its new index: removing B from [A, B, C] gives [A, C], and C's
        // slot_ goes from 2 to 1.
        v[slot_]->slot_ = slot_;
        v.pop_back();
    }
}

}  // namespace engine
