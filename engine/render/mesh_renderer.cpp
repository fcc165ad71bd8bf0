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
    if (staticGeometry_) staticGeometry_->PartGone(staticPart_);
}

void MeshRenderer::OnEnable() {
    slot_ = Enabled().size();
    Enabled().push_back(this);
    if (staticGeometry_) staticGeometry_->PartShown(staticPart_, true);
}

void MeshRenderer::OnDisable() {
    // Swap-remove keeps enabling and disabling constant time with thousands of renderers.
    auto& v = Enabled();
    if (slot_ < v.size() && v[slot_] == this) {
        v[slot_] = v.back();
        v[slot_]->slot_ = slot_;
        v.pop_back();
    }
    if (staticGeometry_) staticGeometry_->PartShown(staticPart_, false);
}

}  // namespace engine
