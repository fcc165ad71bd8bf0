#pragma once
// An axis-aligned box on a UI object, in canvas units in the plane of the object's world x/y.
// While two enabled 2D boxes overlap, both objects get OnCollisionStay2D every physics step
// (a slider's moving arrow over its zones). No Bullet work: a plain overlap test.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider2D : public Collider {
public:
    Vec2 size = {1, 1};
    Vec2 offset;

    bool Is2D() const override { return true; }
    Rect WorldRect() const;  // scaled by the lossy scale's x and y
};

}  // namespace engine
