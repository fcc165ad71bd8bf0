#pragma once
// Lays a label out in a rect: line breaks at '\n' and, with wrap, at spaces (a word wider than
// the rect breaks where it must); alignment across and up; best fit picks the largest size in
// a range at which the lines fit. Units are the caller's (canvas units for the UI).
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"

namespace engine {

struct TextStyle {
    float size = 32;       // em size
    float alignX = 0;      // 0 left, 0.5 centre, 1 right
    float alignY = 1;      // 0 bottom, 0.5 middle, 1 top
    bool wrap = true;
    bool bestFit = false;
    float minSize = 10, maxSize = 40;
    bool operator==(const TextStyle&) const = default;
};

struct GlyphQuad {
    Rect rect;
    float u0, v0, u1, v1;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    float size = 0;        // the size used (best fit may change it)
    int lines = 0;
    Rect bounds;           // the laid-out lines' box: line widths and full line heights
};

TextLayout LayoutText(const Font& font, std::string_view utf8, Rect rect, const TextStyle& style);
// The same into `out`, reusing its storage (no allocation once it has grown).
void LayoutText(const Font& font, std::string_view utf8, Rect rect, const TextStyle& style, TextLayout& out);

}  // namespace engine
