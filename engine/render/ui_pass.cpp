#include "engine/render/ui_pass.h"

#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

Rect Scaled(Rect r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

// Cuts a textured quad to the clip rect, moving its uvs with the edges. False if nothing is left.
bool Clip(Rect& r, float& u0, float& v0, float& u1, float& v1, const Rect& clip) {
    float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
    float x1 = std::min(r.x + r.width, clip.x + clip.width), y1 = std::min(r.y + r.height, clip.y + clip.height);
    if (x1 <= x0 || y1 <= y0) return false;
    float du = r.width > 0 ? (u1 - u0) / r.width : 0, dv = r.height > 0 ? (v1 - v0) / r.height : 0;
    float nu0 = u0 + (x0 - r.x) * du, nu1 = u0 + (x1 - r.x) * du;
    float nv0 = v0 + (y0 - r.y) * dv, nv1 = v0 + (y1 - r.y) * dv;
    r = {x0, y0, x1 - x0, y1 - y0};
    u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1;
    return true;
}

void Quad(UiFrame& out, const std::string& texture, Rect r, Color c, float u0, float v0, float u1, float v1,
          const Rect* clip) {
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    if (clip && !Clip(r, u0, v0, u1, v1, *clip)) return;
    out.AddQuad(texture, r, c, u0, v0, u1, v1);
}

}  // namespace

void BuildUiFrame(const std::vector<UiDrawItem>& items, const Font* font, UiFrame& out) {
    out.font = font;
    const std::string plain = font ? kFontTexture : "";
    const float wu = font ? font->WhiteU() : 0, wv = font ? font->WhiteV() : 0;
    for (const UiDrawItem& it : items) {
        if (!it.canvas) continue;
        const float s = it.canvas->Scale();
        Rect clip = Scaled(it.clip, s);
        const Rect* clipPtr = it.clipped ? &clip : nullptr;
        Rect r = Scaled(it.rect, s);
        if (it.image) {
            if (it.image->sprite.empty())
                Quad(out, plain, r, it.color, wu, wv, wu, wv, clipPtr);
            else
                Quad(out, it.image->sprite, r, it.color, 0, 0, 1, 1, clipPtr);
        } else if (it.text && font && !it.text->text.empty()) {
            const Text& t = *it.text;
            TextStyle style;
            style.size = t.fontSize;
            style.alignX = t.HorizontalAlign();
            style.alignY = t.VerticalAlign();
            style.wrap = t.wrap;
            style.bestFit = t.bestFit;
            style.minSize = t.minFontSize;
            style.maxSize = t.maxFontSize;
            // Laid out in canvas units so wrapping matches at every window size.
            TextLayout layout = LayoutText(*font, t.text, it.rect, style);
            for (const GlyphQuad& g : layout.glyphs)
                Quad(out, kFontTexture, Scaled(g.rect, s), it.color, g.u0, g.v0, g.u1, g.v1, clipPtr);
        }
    }
}

}  // namespace engine
