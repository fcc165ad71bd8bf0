#pragma once
// A soft spot of added light: a lamp head or a lit sign facing the camera, or (flat) a pool of
// lamplight on the pavement.
//
//   {"type": "Glow", "size": 1.2, "color": "#ffd58acc"}
//   {"type": "Glow", "size": 6, "color": "#ffcf7a55", "flat": true}
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Glow : public Component {
public:
    float size = 1;                    // diameter, world units (times the object's scale)
    Color color{1, 0.9f, 0.6f, 0.8f};  // alpha scales the light added
    bool flat = false;                 // lies on the xz plane instead of facing the camera

    Glow();
    ~Glow() override;
    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<Glow*>& AllEnabled();

private:
    size_t slot_ = 0;
};

}  // namespace engine
