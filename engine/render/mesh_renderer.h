#pragma once
// Draws one of the built-in shapes with a flat colour, lit by the sun and fogged.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class StaticGeometry;

class MeshRenderer : public Component {
public:
    MeshShape mesh = MeshShape::Box;
    Color color = Color::White();

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;
    // Drawn from a StaticGeometry's merged buffers instead of one by one.
    bool Merged() const { return staticGeometry_ != nullptr; }

    // Every renderer that is enabled on an active object (any world) and not merged, the ones
    // drawn one by one, in no set order (the merged city stays out of the per-frame walk).
    static const std::vector<MeshRenderer*>& AllEnabled();

private:
    friend class StaticGeometry;
    // Merged into `geometry` as its part `part` (nullptr: drawn one by one again).
    void SetMerged(StaticGeometry* geometry, uint32_t part);
    void Relist();
    size_t slot_ = 0;
    bool enabled_ = false, listed_ = false;
    StaticGeometry* staticGeometry_ = nullptr;
    uint32_t staticPart_ = 0;
};

}  // namespace engine
