/*
 * Tests text decoding and font loading without a window: UTF-8 to code points, the metrics and
 * atlas pixels of a baked font, and the refusal of files that are no usable font. Font::Load
 * answers null on failure and logs why, so the last test reads both the result and the captured
 * log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/font.h"

using namespace engine;

TEST(Render, Utf8DecodesAndMarksBrokenBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> cps;
    };
    // A hex escape swallows every hex digit after it, so literals are split where such a character
    // follows: \xAC5 would be one escape. A broken sequence gives one U+FFFD and decoding goes on
    // at the byte that did not fit, which is why the '(' survives.
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},               // été
        {"\xE2\x82\xAC" "5", {0x20AC, '5'}},                    // €5
        {"\xF0\x9F\x9A\x93", {0x1F693}},                        // a four-byte code point
        {"a\xFF" "b", {'a', 0xFFFD, 'b'}},                      // invalid lead byte
        {"\xC3", {0xFFFD}},                                     // cut short
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},                // bad continuation
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> out;
        EXPECT_EQ(DecodeUtf8(c.text, out), c.cps.size());
        EXPECT_EQ(out, c.cps) << c.text;
    }
}

TEST(Render, FontBakesTheGameTypefaceWithUsableMetrics) {
    auto font = Font::Load(Paths::Font("DejaVuSans.ttf"));
    ASSERT_TRUE(font);
    for (uint32_t cp : {uint32_t('A'), uint32_t('g'), 0xE9u, 0x20ACu, 0x2026u}) {
        const Font::Glyph* g = font->Find(cp);
        ASSERT_TRUE(g) << cp;
        EXPECT_GT(g->advance, 0);
        EXPECT_LT(g->u0, g->u1);
        EXPECT_LT(g->v0, g->v1);
    }
    EXPECT_EQ(font->Find(0x1F693), nullptr);
    EXPECT_GT(font->Find('g')->y1 - font->Find('g')->y0, 0);
    EXPECT_LT(font->Find('g')->y0, 0) << "g hangs below the baseline";
    EXPECT_GT(font->Ascent(), 0.5f);
    EXPECT_GT(font->LineHeight(), font->Ascent() + font->Descent() - 1e-4f);
    // Widths scale with size and follow the glyphs.
    EXPECT_NEAR(font->Measure("Hello", 40), 2 * font->Measure("Hello", 20), 1e-3f);
    EXPECT_GT(font->Measure("WWW", 20), font->Measure("iii", 20));
    EXPECT_EQ(font->Measure("", 20), 0);

    // The white block really is opaque white, and a glyph's box holds coverage.
    auto texel = [&](float u, float v) {
        // Atlas coordinates 0..1 become a pixel index; four bytes a pixel, with alpha, the
        // coverage, at offset 3.
        int x = int(u * font->Width()), y = int(v * font->Height());
        return &font->Pixels()[(size_t(y) * font->Width() + x) * 4];
    };
    const uint8_t* w = texel(font->WhiteU(), font->WhiteV());
    EXPECT_EQ(w[0], 255);
    EXPECT_EQ(w[3], 255);
    const Font::Glyph* m = font->Find('M');
    int covered = 0;
    // Steps one texel at a time over the box of M and counts those more than half covered.
    for (float u = m->u0; u < m->u1; u += 1.f / font->Width())
        for (float v = m->v0; v < m->v1; v += 1.f / font->Height()) covered += texel(u, v)[3] > 128;
    EXPECT_GT(covered, 50);
}

TEST(Render, FontLoadFailsCleanly) {
    LogCapture log;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("font not found"));
    EXPECT_EQ(Font::Load(Paths::Asset("audio/README.md")), nullptr);
    EXPECT_TRUE(log.Contains("not a TrueType font"));
    // A real font cut short must be refused before the rasteriser reads past its end.
    std::string cut = (std::filesystem::temp_directory_path() / "sky_cut_font.ttf").string();
    {
        std::ifstream in(Paths::Font("DejaVuSans.ttf"), std::ios::binary);
        std::vector<char> bytes(4096);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before Load opens the file.
        std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    // The README check logged the same message; left in place, it would satisfy the last check by
    // itself.
    log.Clear();
    EXPECT_EQ(Font::Load(cut), nullptr);
    EXPECT_TRUE(log.Contains("not a TrueType font"));
    std::filesystem::remove(cut);
}
