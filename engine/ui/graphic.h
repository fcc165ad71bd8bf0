#pragma once
// Something the UI pass draws over the element's rect: an Image or a Text. Only graphics with
// raycastTarget set can be hit by the pointer.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void SetColor(Color c) { color = c; }
    void SetAlpha(float a) { color.a = a; }
    // The element's rect in canvas units.
    Rect WorldRect() const;
};

// Component-wise product (a button's tint over its image's own colour).
constexpr Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine
