/*
 * Bakes a fixed set of characters from a TrueType file into one atlas and answers text layout
 * queries from the metrics stored with it. Load does all the work in order: check the file, pack
 * the glyphs, add a white block, flip the rows for GL, then fill the glyph, fallback, line and
 * kerning data. After that the font isn't changed, and Find, Kerning and Measure only look things
 * up. Measure relies on DecodeUtf8 to turn text into the code points that key the tables.
 */
#include "engine/render/font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kAtlasSize = 1024;
constexpr float kBakeEm = 56;        // atlas pixels per em
constexpr int kPadding = 4;          // keeps glyphs apart in the half and quarter size atlases
constexpr int kWhiteRows = 4;        // bottom rows of the atlas, kept white

// Punctuation and symbols outside Latin-1 that game texts use.
const int kExtras[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                       0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x2717, 0xFFFD};

// stb_truetype trusts its input: check the header and that every table lies inside the file
// before handing it over, so a wrong or cut-short file is an error, not a crash.
bool LooksLikeTrueType(const std::vector<uint8_t>& d) {
    // TrueType numbers are big-endian. These helpers don't check bounds, so each size test below
    // has to come before the reads it covers.
    auto u16 = [&](size_t o) { return uint32_t(d[o]) << 8 | d[o + 1]; };
    auto u32 = [&](size_t o) { return u16(o) << 16 | u16(o + 2); };
    if (d.size() < 12) return false;
    uint32_t tag = u32(0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
    size_t tables = u16(4);
    // The header takes 12 bytes and each table record 16, so a file with 10 tables needs at least
    // 172 bytes before its records can be read.
    if (tables == 0 || d.size() < 12 + 16 * tables) return false;
    for (size_t i = 0; i < tables; ++i) {
        // 64-bit, so that a huge offset plus length can't wrap round and pass the test.
        uint64_t offset = u32(12 + 16 * i + 8), length = u32(12 + 16 * i + 12);
        if (offset + length > d.size()) return false;
    }
    return true;
}

}  // namespace

Font::~Font() = default;

// Appends to out without clearing it and returns only the number added. The lead byte gives the
// length and its low bits, then each continuation byte adds six more: E2 82 AC becomes 2, 0x82,
// 0x20AC.
size_t DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    size_t start = out.size();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = s[i + k];
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only one byte is skipped, so decoding picks up again at the next valid lead byte. A
        // sequence cut short after E2 82 gives two U+FFFD.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out.size() - start;
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("font not found: " + path);
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    // stbtt_fontinfo points into these bytes instead of copying them, so file_ must stay unchanged
    // until the kerning loop is done.
    f->file_.assign(std::istreambuf_iterator<char>(in), {});
    stbtt_fontinfo info;
    if (!LooksLikeTrueType(f->file_) || !stbtt_InitFont(&info, f->file_.data(), 0)) {
        Log::Error("not a TrueType font: " + path);
        return nullptr;
    }

    std::vector<int> codepoints;
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    for (int c : kExtras) codepoints.push_back(c);
    std::vector<stbtt_packedchar> packed(codepoints.size());

    const int W = kAtlasSize, H = kAtlasSize;
    std::vector<uint8_t> coverage(size_t(W) * H, 0);
    stbtt_pack_context pack;
    // The pack area stops short of the last rows, which become the white block.
    if (!stbtt_PackBegin(&pack, coverage.data(), W, H - kWhiteRows, W, kPadding, nullptr)) {
        Log::Error("font atlas: cannot start packing");
        return nullptr;
    }
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes the size mean the em square; a plain number would mean ascent to
    // descent, and dividing by kBakeEm later would give wrong em units.
    range.font_size = STBTT_POINT_SIZE(kBakeEm);
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = int(codepoints.size());
    range.chardata_for_range = packed.data();
    int packedOk = stbtt_PackFontRanges(&pack, f->file_.data(), 0, &range, 1);
    stbtt_PackEnd(&pack);
    // Not fatal: a glyph that didn't fit keeps its zeroed entry, is left out of the table below
    // and is drawn as the fallback.
    if (!packedOk) Log::Warning("font atlas: some glyphs did not fit: " + path);
    for (int y = H - kWhiteRows; y < H; ++y)
        for (int x = 0; x < kWhiteRows; ++x) coverage[size_t(y) * W + x] = 255;

    // Flip to GL row order (row 0 at the bottom) and expand to white + alpha.
    f->width_ = W;
    f->height_ = H;
    f->pixels_.resize(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Source row 0 goes to the last row, which brings the white block from the end of the
            // coverage to rows 0 to 3.
            uint8_t* p = &f->pixels_[(size_t(H - 1 - y) * W + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = coverage[size_t(y) * W + x];
        }
    // The centre of the white block: 2 / 1024 equals 0.5 / 256, so in a quarter size atlas it
    // still falls on the centre of a white texel, and filtering brings in no neighbour.
    f->whiteU_ = (kWhiteRows * 0.5f) / W;
    f->whiteV_ = (kWhiteRows * 0.5f) / H;

    const float inv = 1.f / kBakeEm;
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        // Drops entries with neither a box nor an advance. A space has no box but does have an
        // advance, so it stays.
        if (p.x1 <= p.x0 && p.xadvance == 0) continue;
        Glyph g;
        g.x0 = p.xoff * inv;
        g.x1 = p.xoff2 * inv;
        g.y0 = -p.yoff2 * inv;  // stb's y grows downward from the baseline
        g.y1 = -p.yoff * inv;
        g.u0 = float(p.x0) / W;
        g.u1 = float(p.x1) / W;
        // The v axis is turned over to match the flipped rows, so the box's lower edge y1 becomes
        // v0.
        g.v0 = 1.f - float(p.y1) / H;
        g.v1 = 1.f - float(p.y0) / H;
        g.advance = p.xadvance * inv;
        f->glyphs_[uint32_t(codepoints[i])] = g;
    }
    // U+FFFD is preferred, then the question mark. With neither, fallback_ stays all zero and
    // missing characters take no room.
    if (auto it = f->glyphs_.find(0xFFFD); it != f->glyphs_.end()) f->fallback_ = it->second;
    else if (auto q = f->glyphs_.find('?'); q != f->glyphs_.end()) f->fallback_ = q->second;

    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Turns font units into em units: at 2048 units per em, an ascent of 1900 becomes about 0.93.
    // The descent comes as a negative number, hence the sign change below and the subtraction in
    // the line height.
    float emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.f);
    f->ascent_ = ascent * emScale;
    f->descent_ = -descent * emScale;
    f->lineHeight_ = (ascent - descent + gap) * emScale;

    // Kerning for the printable ASCII pairs; the rest is rare in game text.
    for (int a = 32; a < 127; ++a)
        for (int b = 32; b < 127; ++b)
            if (int k = stbtt_GetCodepointKernAdvance(&info, a, b))
                f->kerning_[(uint64_t(a) << 32) | uint64_t(b)] = k * emScale;
    return f;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
    auto it = glyphs_.find(cp);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// The key holds the left character in the high 32 bits and the right one in the low, exactly as
// Load stores it, so the order of the pair matters. Unlisted pairs give 0.
float Font::Kerning(uint32_t a, uint32_t b) const {
    if (kerning_.empty()) return 0;
    auto it = kerning_.find((uint64_t(a) << 32) | uint64_t(b));
    return it == kerning_.end() ? 0.f : it->second;
}

float Font::Measure(std::string_view utf8, float size) const {
    std::vector<uint32_t> cps;
    DecodeUtf8(utf8, cps);
    float w = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const Glyph* g = Find(cps[i]);
        // Kerning is added between neighbours only, so the last character has none: "AV" measures
        // A, the A-V kerning, then V. A line break isn't in the atlas and would count as a
        // fallback glyph.
        w += (g ? g->advance : fallback_.advance) + (i + 1 < cps.size() ? Kerning(cps[i], cps[i + 1]) : 0.f);
    }
    return w * size;
}

}  // namespace engine
