#pragma once
// The sun: a directional light shining along its transform's forward.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Light : public Component {
public:
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;

    Vec3 Direction() const;  // where the light travels (world, unit length)
    // The first enabled light of the current world, or nullptr.
    static Light* Sun();
};

}  // namespace engine
