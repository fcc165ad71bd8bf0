/*
 * Turns the box's size and offset into a world rectangle and registers both fields.
 */
#include "engine/physics/box_collider_2d.h"

#include <cmath>

#include "engine/core/reflection.h"

namespace engine {

Rect BoxCollider2D::WorldRect() const {
    const Transform& t = transform();
    Vec3 p = t.position();
    Vec3 s = t.lossyScale();
    // A mirrored object has negative scale; absolute values keep width and height from going
    // negative.
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    return {cx - w / 2, cy - h / 2, w, h};
}

SKY_COMPONENT(BoxCollider2D) {
    b.Base<Collider>();
    b.Field("size", &BoxCollider2D::size);
    b.Field("offset", &BoxCollider2D::offset);
}

}  // namespace engine
