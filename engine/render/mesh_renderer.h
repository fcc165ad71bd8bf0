#pragma once
// Draws one of the built-in shapes with a flat colour, lit by the sun and fogged.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshShape mesh = MeshShape::Box;
    Color color = Color::White();

    void OnEnable() override;
    void OnDisable() override;

    // Every renderer that is enabled on an active object (any world), in no set order.
    static const std::vector<MeshRenderer*>& AllEnabled();

private:
    size_t slot_ = 0;
};

}  // namespace engine
