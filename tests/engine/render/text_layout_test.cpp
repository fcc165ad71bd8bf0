#include <gtest/gtest.h>

#include "engine/core/paths.h"
#include "engine/render/font.h"
#include "engine/render/text_layout.h"

using namespace engine;

namespace {

const Font& GameFont() {
    static std::unique_ptr<Font> font = Font::Load(Paths::Font("DejaVuSans.ttf"));
    return *font;
}

constexpr Rect kBox{100, 200, 400, 100};

}  // namespace

TEST(Render, TextAlignsInItsRectAcrossAndUp) {
    struct Case {
        float ax, ay;
        const char* what;
    };
    const Case cases[] = {{0, 1, "upper left"},   {0.5f, 1, "upper centre"},  {1, 1, "upper right"},
                          {0, 0.5f, "middle left"}, {0.5f, 0.5f, "middle centre"}, {1, 0.5f, "middle right"},
                          {0, 0, "lower left"},   {0.5f, 0, "lower centre"},  {1, 0, "lower right"}};
    for (const Case& c : cases) {
        TextStyle st;
        st.size = 20;
        st.alignX = c.ax;
        st.alignY = c.ay;
        TextLayout l = LayoutText(GameFont(), "Patrol 42", kBox, st);
        SCOPED_TRACE(c.what);
        ASSERT_EQ(l.lines, 1);
        ASSERT_EQ(l.glyphs.size(), 8u);  // the space draws nothing
        // The line box sits at the named edge, or centred on the rect.
        EXPECT_NEAR(l.bounds.x + l.bounds.width * c.ax, kBox.x + kBox.width * c.ax, 1e-3f);
        EXPECT_NEAR(l.bounds.y + l.bounds.height * c.ay, kBox.y + kBox.height * c.ay, 1e-3f);
        EXPECT_NEAR(l.bounds.width, GameFont().Measure("Patrol 42", 20), 1e-3f);
        // Glyphs stay within the line box across (a little overhang is allowed for side bearings).
        for (const GlyphQuad& g : l.glyphs) {
            EXPECT_GE(g.rect.x, l.bounds.x - 2);
            EXPECT_LE(g.rect.x + g.rect.width, l.bounds.x + l.bounds.width + 2);
        }
    }
}

TEST(Render, TextWrapsAtSpacesAndLineBreaks) {
    TextStyle st;
    st.size = 20;
    const char* words = "Catch the thief before the timer runs out";
    TextLayout wrapped = LayoutText(GameFont(), words, {0, 0, 120, 400}, st);
    EXPECT_GT(wrapped.lines, 2);
    EXPECT_LE(wrapped.bounds.width, 120 + 1e-3f);
    st.wrap = false;
    TextLayout single = LayoutText(GameFont(), words, {0, 0, 120, 400}, st);
    EXPECT_EQ(single.lines, 1);
    EXPECT_GT(single.bounds.width, 120);
    // Explicit breaks always count, also a trailing one; lines step down by the line height.
    TextLayout three = LayoutText(GameFont(), "A\nB\n", {0, 0, 500, 500}, st);
    EXPECT_EQ(three.lines, 3);
    ASSERT_EQ(three.glyphs.size(), 2u);
    EXPECT_NEAR(three.glyphs[0].rect.y - three.glyphs[1].rect.y, GameFont().LineHeight() * 20, 0.5f);
    // A word wider than the rect is cut where it must be, not left to overflow.
    st.wrap = true;
    TextLayout longWord = LayoutText(GameFont(), "Supercalifragilistic", {0, 0, 60, 400}, st);
    EXPECT_GT(longWord.lines, 1);
    EXPECT_LE(longWord.bounds.width, 60 + 1e-3f);
    EXPECT_EQ(longWord.glyphs.size(), 20u);
}

TEST(Render, BestFitPicksTheLargestSizeThatFits) {
    TextStyle st;
    st.bestFit = true;
    st.minSize = 10;
    st.maxSize = 80;
    Rect small{0, 0, 200, 60};
    TextLayout l = LayoutText(GameFont(), "Mission complete, well done officer", small, st);
    EXPECT_LT(l.size, 80);
    EXPECT_GE(l.size, 10);
    EXPECT_LE(l.bounds.width, small.width + 1e-2f);
    EXPECT_LE(l.bounds.height, small.height + 1e-2f);
    // A little larger would not fit any more.
    st.bestFit = false;
    st.size = l.size * 1.05f;
    TextLayout bigger = LayoutText(GameFont(), "Mission complete, well done officer", small, st);
    EXPECT_TRUE(bigger.bounds.width > small.width || bigger.bounds.height > small.height);
    // Short text takes the largest size allowed.
    st.bestFit = true;
    EXPECT_FLOAT_EQ(LayoutText(GameFont(), "Go", {0, 0, 900, 300}, st).size, 80);
}
