#include "engine/render/ui_pass.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/input/input.h"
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

// How an element's quads reach the window: scaled to pixels, then turned about its pivot.
struct Placement {
    float scale = 1;
    bool rotated = false;
    UiTurn turn;  // in pixels
    Rect window;  // pixels, for dropping what is entirely off screen

    Vec2 Turn(Vec2 p) const { return turn.Apply(p); }
};

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void Quad(UiFrame& out, const std::string& texture, Rect r, Color c, float u0, float v0, float u1, float v1,
          const Rect* clip, const Placement& at) {
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    if (!at.rotated) {
        if (clip && !Clip(r, u0, v0, u1, v1, *clip)) return;
        if (!Overlaps(r, at.window)) return;
        out.AddQuad(texture, r, c, u0, v0, u1, v1);
        return;
    }
    Vec2 p[4] = {at.Turn({r.x, r.y}), at.Turn({r.x + r.width, r.y}), at.Turn({r.x + r.width, r.y + r.height}),
                 at.Turn({r.x, r.y + r.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    // A turned quad is kept whole: dropped only when its box is outside the mask or the window.
    Rect box{x0, y0, x1 - x0, y1 - y0};
    if ((clip && !Overlaps(box, *clip)) || !Overlaps(box, at.window)) return;
    out.AddQuad(texture, p, c, u0, v0, u1, v1);
}

// Labels keep their layout while their text, rect and style stay the same, so a steady frame
// lays out (and allocates) nothing.
struct CachedText {
    const Font* font = nullptr;
    std::string text;
    Rect rect;
    TextStyle style;
    TextLayout layout;
    unsigned long long used = 0;
};

struct TextCache {
    using Map = std::unordered_map<const Text*, CachedText>;
    Map entries;
    std::vector<Map::node_type> spare;  // entries let go, kept with their memory for new labels
    unsigned long long pass = 0;
    bool warmed = false;

    // Room made once, on the first interface frame (at load): labels that appear mid-game, and
    // texts typed a letter at a time, then take kept memory instead of asking for more. A night
    // of the shipped game draws more than 48 different labels; each entry is about 3 KB.
    void Warm() {
        warmed = true;
        entries.reserve(512);
        spare.reserve(512);
        for (int i = 0; i < 160; ++i) {
            Map scratch;
            auto& e = scratch[nullptr];
            e.text.reserve(96);
            e.layout.glyphs.reserve(96);
            spare.push_back(scratch.extract(scratch.begin()));
        }
    }

    const TextLayout& Layout(const Text& t, const Font& font, const Rect& rect, const TextStyle& style) {
        if (!warmed) Warm();
        auto it = entries.find(&t);
        if (it == entries.end()) {
            if (!spare.empty()) {
                Map::node_type node = std::move(spare.back());
                spare.pop_back();
                node.key() = &t;
                node.mapped().font = nullptr;  // laid out afresh below
                it = entries.insert(std::move(node)).position;
            } else {
                it = entries.try_emplace(&t).first;  // past the kept room, a new label allocates once
            }
        }
        CachedText& e = it->second;
        e.used = pass;
        if (e.font != &font || e.text != t.text || !(e.rect == rect) || !(e.style == style)) {
            e.font = &font;
            e.text = t.text;
            e.rect = rect;
            e.style = style;
            LayoutText(font, t.text, rect, style, e.layout);
        }
        return e.layout;
    }
    // Labels not drawn for a while are forgotten (their memory goes back to the spare entries:
    // the key check above still compares what is laid out).
    void EndPass() {
        if (++pass % 600 != 0) return;
        for (auto it = entries.begin(); it != entries.end();) {
            auto next = std::next(it);
            if (pass - it->second.used > 600) spare.push_back(entries.extract(it));
            it = next;
        }
    }
};

thread_local TextCache tTexts;

}  // namespace

int FontLevelFor(float texels, float pixels) {
    // The level whose texels come nearest one a pixel (as a mipmap's nearest level would).
    if (!(pixels > 0) || !(texels > 0)) return 0;
    const float perPixel = texels / pixels;
    return perPixel < 1.41421356f ? 0 : perPixel < 2.82842712f ? 1 : 2;
}

void BuildUiFrame(const std::vector<UiDrawItem>& items, const Font* font, UiFrame& out) {
    out.font = font;
    if (out.vertices.capacity() < UiFrame::kRoomQuads * 6) {
        out.vertices.reserve(UiFrame::kRoomQuads * 6);
        out.batches.reserve(256);
    }
    // Plain quads are batches of their own, drawn without sampling: on a software rasteriser
    // the texture lookup was most of the interface's cost, and most of its pixels are plain.
    const std::string plain;
    static const std::string levelNames[kFontLevels] = {kFontTextureLevels[0], kFontTextureLevels[1],
                                                        kFontTextureLevels[2]};
    const float wu = font ? font->WhiteU() : 0, wv = font ? font->WhiteV() : 0;
    Vec2 screen = Input::ScreenSize();
    for (const UiDrawItem& it : items) {
        if (!it.canvas) continue;
        const float s = it.canvas->Scale();
        Rect clip = Scaled(it.clip, s);
        const Rect* clipPtr = it.clipped ? &clip : nullptr;
        Rect r = Scaled(it.rect, s);
        Placement at;
        at.scale = s;
        // Off-window quads cost nothing to drop (a window of no size keeps everything).
        at.window = screen.x > 0 && screen.y > 0 ? Rect{0, 0, screen.x, screen.y} : Rect{-1e30f, -1e30f, 3e30f, 3e30f};
        if (it.rotated) {
            // The same map in pixels: only the origin scales.
            at.rotated = true;
            at.turn = it.turn;
            at.turn.origin = {it.turn.origin.x * s, it.turn.origin.y * s};
        }
        if (it.image) {
            if (it.image->sprite.empty())
                Quad(out, plain, r, it.color, wu, wv, wu, wv, clipPtr, at);
            else
                Quad(out, it.image->sprite, r, it.color, 0, 0, 1, 1, clipPtr, at);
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
            const TextLayout& layout = tTexts.Layout(t, *font, it.rect, style);
            // Every glyph of a label is drawn at one size: the first one with height picks the
            // atlas level for all.
            const std::string* atlas = &levelNames[0];
            for (const GlyphQuad& g : layout.glyphs)
                if (g.rect.height > 0) {
                    const float texels = std::abs(g.v1 - g.v0) * float(font->Height());
                    atlas = &levelNames[size_t(FontLevelFor(texels, g.rect.height * s))];
                    break;
                }
            for (const GlyphQuad& g : layout.glyphs)
                Quad(out, *atlas, Scaled(g.rect, s), it.color, g.u0, g.v0, g.u1, g.v1, clipPtr, at);
        }
    }
    tTexts.EndPass();
    out.MergeBatches();
}

}  // namespace engine
