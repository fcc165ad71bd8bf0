#pragma once
// A soft dark disc on whatever is under its object (ground, road, roof), so characters and
// cars stand on the city instead of floating over it. It spreads and fades as the object
// rises, and is gone above `maxHeight`.
//
//   {"type": "BlobShadow", "radius": 0.45, "opacity": 0.55}
//
// The ground is found with a ray straight down (the object's own colliders are skipped),
// once a frame while the object is near the main camera.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class BlobShadow : public Component {
public:
    float radius = 0.5f;    // on the ground, at height 0
    float opacity = 0.55f;  // darkening at the centre, 0..1
    float maxHeight = 25;   // above this nothing is drawn
    Vec3 offset;            // local offset of the centre (a car's middle)

    BlobShadow();
    ~BlobShadow() override;
    void OnEnable() override;
    void OnDisable() override;

    // Works out where the shadow lies now; false when there is nothing to draw.
    bool Place(Vec3& centre, float& size, float& alpha) const;

    static const std::vector<BlobShadow*>& AllEnabled();

private:
    size_t slot_ = 0;
};

}  // namespace engine
