#pragma once
// A label laid out inside its element's rect. Sizes are canvas units, so text scales with the
// canvas like everything else. The renderer wraps and fits; this only says what is wanted.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlignment : int {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let presses through to what is under them

    std::string text;
    float fontSize = 32;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;  // break lines at the rect's width
    // Best fit: the largest size in [minFontSize, maxFontSize] at which the text fits the rect.
    bool bestFit = false;
    float minFontSize = 10;
    float maxFontSize = 40;

    void SetText(std::string value) { text = std::move(value); }
    void SetFontSize(float size) { fontSize = size; }

    // 0, 0.5 or 1 across and up the rect, for the renderer.
    float HorizontalAlign() const { return float(int(alignment) % 3) * 0.5f; }
    float VerticalAlign() const { return float(2 - int(alignment) / 3) * 0.5f; }
};

}  // namespace engine
