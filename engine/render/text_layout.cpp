/*
 * Turns UTF-8 text into glyph quads placed inside a rect. The text is decoded to code points,
 * broken into lines measured in ems, and only then scaled to a size, so best fit can try many
 * sizes on the same decoded text. The code points and lines sit in per-thread buffers that each
 * call overwrites, and the fit test writes the same line buffer the final placement reads.
 */
#include "engine/render/text_layout.h"

namespace engine {
namespace {

struct Line {
    size_t begin, end;  // code point range, trailing spaces excluded
    float width;        // per em
};

// Kerning towards the next code point is counted here, so measuring, trimming and placing all
// agree as long as they use this one function.
float Advance(const Font& f, const std::vector<uint32_t>& cps, size_t i) {
    const Font::Glyph* g = f.Find(cps[i]);
    float a = g ? g->advance : f.Fallback().advance;
    if (i + 1 < cps.size()) a += f.Kerning(cps[i], cps[i + 1]);
    return a;
}

// Breaks into lines no wider than maxWidth em (unlimited when maxWidth < 0).
void BreakLines(const Font& f, const std::vector<uint32_t>& cps, float maxWidth, std::vector<Line>& lines) {
    lines.clear();
    size_t start = 0;
    // The <= lets empty text, or text ending in '\n', still give a last empty line, so there is at
    // least one line.
    while (start <= cps.size()) {
        size_t i = start, lastSpace = std::string_view::npos;
        float w = 0, widthAtSpace = 0;
        bool broke = false;
        for (; i < cps.size() && cps[i] != '\n'; ++i) {
            float a = Advance(f, cps, i);
            if (cps[i] == ' ') {
                lastSpace = i;
                widthAtSpace = w;
            } else if (maxWidth >= 0 && w + a > maxWidth + 1e-4f && i > start) {
                // With advances of 0.5 and a limit of 2, "ab cd" overflows at 'd': the line ends
                // at the space with width 1, and 'c' is measured again on the next line. Needing i
                // > start puts at least one code point on a line, however narrow the rect, so the
                // loop moves on.
                if (lastSpace != std::string_view::npos) {
                    lines.push_back({start, lastSpace, widthAtSpace});
                    start = lastSpace + 1;
                    while (start < cps.size() && cps[start] == ' ') ++start;
                } else {
                    lines.push_back({start, i, w});  // one word wider than the rect
                    start = i;
                }
                broke = true;
                break;
            }
            w += a;
        }
        if (broke) continue;
        // Trailing spaces take no room at the end of a line.
        size_t end = i;
        while (end > start && cps[end - 1] == ' ') {
            --end;
            w -= Advance(f, cps, end);
        }
        lines.push_back({start, end, std::max(w, 0.f)});
        if (i >= cps.size()) break;
        start = i + 1;  // past the '\n'
    }
}

// Scratch space kept between calls: laying out a label every frame allocates nothing.
thread_local std::vector<uint32_t> tCodePoints;
thread_local std::vector<Line> tLines;

float BlockHeight(const Font& f, size_t lines) {
    // Needs at least one line, since the count is unsigned and 0 - 1 would wrap round.
    return float(lines - 1) * f.LineHeight() + f.Ascent() + f.Descent();
}

bool Fits(const Font& f, const std::vector<uint32_t>& cps, Rect r, bool wrap, float size) {
    auto& lines = tLines;
    BreakLines(f, cps, wrap ? r.width / size : -1.f, lines);
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    return widest * size <= r.width + 1e-3f && BlockHeight(f, lines.size()) * size <= r.height + 1e-3f;
}

}  // namespace

TextLayout LayoutText(const Font& f, std::string_view utf8, Rect rect, const TextStyle& style) {
    TextLayout out;
    LayoutText(f, utf8, rect, style, out);
    return out;
}

void LayoutText(const Font& f, std::string_view utf8, Rect rect, const TextStyle& style, TextLayout& out) {
    out.glyphs.clear();
    out.size = 0;
    out.lines = 0;
    out.bounds = {};
    auto& cps = tCodePoints;
    cps.clear();
    if (cps.capacity() < 1024) {  // room for the longest texts, made on the first label (at load)
        cps.reserve(1024);
        tLines.reserve(64);
    }
    DecodeUtf8(utf8, cps);
    float size = style.size;
    if (style.bestFit) {
        // The largest size that fits, found to a hundredth of the range.
        float lo = std::min(style.minSize, style.maxSize), hi = std::max(style.minSize, style.maxSize);
        if (Fits(f, cps, rect, style.wrap, hi)) {
            size = hi;
        } else {
            // lo moves up only to sizes that fit, so if none does the minimum is used and the text
            // overflows. Ten halvings narrow a range of 10 to 40 to about 0.03.
            for (int i = 0; i < 10; ++i) {
                float mid = (lo + hi) * 0.5f;
                (Fits(f, cps, rect, style.wrap, mid) ? lo : hi) = mid;
            }
            size = lo;
        }
    }
    out.size = size;
    // Leaves the cleared result before the divisions by size below.
    if (size <= 0) return;
    auto& lines = tLines;
    // Broken again because the lines left by the last fit test may belong to a size that was
    // rejected.
    BreakLines(f, cps, style.wrap ? rect.width / size : -1.f, lines);
    out.lines = int(lines.size());

    float blockH = BlockHeight(f, lines.size()) * size;
    // A block 40 high in a rect 100 high, at alignY 0.5, starts 30 above the rect's bottom.
    float blockBottom = rect.y + (rect.height - blockH) * style.alignY;
    float baseline = blockBottom + blockH - f.Ascent() * size;
    float left = 1e30f, right = -1e30f;
    for (const Line& l : lines) {
        float x = rect.x + (rect.width - l.width * size) * style.alignX;
        left = std::min(left, x);
        right = std::max(right, x + l.width * size);
        for (size_t i = l.begin; i < l.end; ++i) {
            const Font::Glyph* g = f.Find(cps[i]);
            if (!g) g = &f.Fallback();
            if (g->x1 > g->x0 && cps[i] != ' ')
                out.glyphs.push_back({{x + g->x0 * size, baseline + g->y0 * size, (g->x1 - g->x0) * size,
                                       (g->y1 - g->y0) * size},
                                      g->u0, g->v0, g->u1, g->v1});
            x += Advance(f, cps, i) * size;
        }
        baseline -= f.LineHeight() * size;
    }
    out.bounds = {left, blockBottom, std::max(right - left, 0.f), blockH};
}

}  // namespace engine
