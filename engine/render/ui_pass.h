#pragma once
// Turns the UI system's back-to-front draw list into window-pixel triangles: images as quads
// (sprite textures, else plain colour), texts as glyph quads, everything clipped by its mask.
#include <vector>

#include "engine/render/render_frame.h"
#include "engine/ui/ui_system.h"

namespace engine {

class Font;

// Appends to `out`; without a font, texts are skipped.
void BuildUiFrame(const std::vector<UiDrawItem>& items, const Font* font, UiFrame& out);

}  // namespace engine
