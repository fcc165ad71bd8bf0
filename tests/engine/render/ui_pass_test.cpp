#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/font.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// 1280x720 window: one canvas unit is 2/3 of a pixel.
constexpr float kScale = 720.f / 1080.f;

class UiPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::SetScreenSize({1280, 720});
        backend.keepFrames = true;
        world.AddSystem(&ui);
        world.AddSystem(&render);
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        world.RemoveSystem(&render);
        world.RemoveSystem(&ui);
        Input::Reset();
    }
    GameObject* MakeCanvas(const char* name, int order) {
        GameObject* c = world.CreateObject(name);
        c->AddComponent<Canvas>()->sortingOrder = order;
        return c;
    }
    // Fixed-size element with its bottom-left corner at (x, y) of the parent.
    GameObject* Box(const char* name, GameObject* parent, Rect r) {
        GameObject* o = world.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }
    Image* ImageBox(const char* name, GameObject* parent, Rect r, Color c) {
        auto* img = Box(name, parent, r)->AddComponent<Image>();
        img->color = c;
        return img;
    }
    void Frame() {
        world.Frame(1 / 60.f);
        Input::BeginFrame();
    }
    const UiFrame& Ui() const { return backend.lastUi; }
    // Bounds of quad i (six vertices) in window pixels.
    Rect QuadRect(size_t i) const {
        const UiVertex* v = &Ui().vertices[i * 6];
        float x0 = v[0].x, y0 = v[0].y, x1 = v[0].x, y1 = v[0].y;
        for (int k = 1; k < 6; ++k) {
            x0 = std::min(x0, v[k].x), x1 = std::max(x1, v[k].x);
            y0 = std::min(y0, v[k].y), y1 = std::max(y1, v[k].y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Color QuadColor(size_t i) const {
        const UiVertex& v = Ui().vertices[i * 6];
        return {v.r, v.g, v.b, v.a};
    }

    UiSystem ui;
    World world;
    NullRenderBackend backend;
    RenderSystem render{backend};
    GameObject* canvas = nullptr;
};

void ExpectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

}  // namespace

TEST_F(UiPassTest, ImagesBecomeScaledQuadsBackToFront) {
    GameObject* top = MakeCanvas("Top", 5);
    ImageBox("overlay", top, {0, 0, 30, 30}, {0, 0, 1, 1});
    ImageBox("panel", canvas, {300, 150, 600, 300}, {1, 0, 0, 0.5f});
    Image* picture = ImageBox("picture", canvas, {0, 0, 90, 60}, Color::White());
    picture->sprite = "badge";
    ImageBox("invisible", canvas, {0, 0, 50, 50}, {1, 1, 1, 0});
    Frame();

    ASSERT_EQ(Ui().QuadCount(), 3u) << "fully transparent images draw nothing";
    ExpectRect(QuadRect(0), {300 * kScale, 150 * kScale, 600 * kScale, 300 * kScale});
    EXPECT_EQ(QuadColor(0), (Color{1, 0, 0, 0.5f}));
    ExpectRect(QuadRect(1), {0, 0, 60, 40});
    EXPECT_EQ(QuadColor(2), (Color{0, 0, 1, 1})) << "the higher canvas draws last";
    // Plain quads are drawn untextured (still pointing at the atlas's white texel); a sprite
    // gets its own batch.
    ASSERT_EQ(Ui().batches.size(), 3u);
    EXPECT_EQ(Ui().batches[0].texture, "");
    EXPECT_EQ(Ui().batches[1].texture, "badge");
    EXPECT_EQ(Ui().vertices[6].u, 0);
    EXPECT_EQ(Ui().vertices[6 + 2].u, 1);
    ASSERT_TRUE(Ui().font);
    EXPECT_EQ(Ui().vertices[0].u, Ui().font->WhiteU());
}

TEST_F(UiPassTest, TextDrawsGlyphsInsideItsRectInItsColour) {
    GameObject* o = Box("label", canvas, {600, 400, 600, 200});
    auto* t = o->AddComponent<Text>();
    t->text = "SCORE 120";
    t->fontSize = 60;
    t->alignment = TextAlignment::MiddleCenter;
    t->color = {1, 1, 0, 1};
    Frame();

    ASSERT_EQ(Ui().QuadCount(), 8u);
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (size_t i = 0; i < Ui().QuadCount(); ++i) {
        Rect r = QuadRect(i);
        left = std::min(left, r.x), right = std::max(right, r.x + r.width);
        bottom = std::min(bottom, r.y), top = std::max(top, r.y + r.height);
        EXPECT_EQ(QuadColor(i), (Color{1, 1, 0, 1}));
    }
    // Centred on the rect's centre (900, 500) canvas units, within a few pixels of glyph bearing.
    EXPECT_NEAR((left + right) / 2, 900 * kScale, 3);
    EXPECT_NEAR((bottom + top) / 2, 500 * kScale, 6);
    EXPECT_GT(left, 600 * kScale);
    EXPECT_LT(right, 1200 * kScale);
}

// A label samples the size of the atlas nearest its own on screen: each case is a font size in
// canvas units (two thirds of a pixel here; the atlas has 56 texels an em) and the texture.
TEST_F(UiPassTest, LabelsSampleTheAtlasSizeNearestTheirOwn) {
    struct Case {
        float fontSize;
        const char* texture;
    };
    const Case cases[] = {
        {120, kFontTextureLevels[0]},  // magnified
        {80, kFontTextureLevels[0]},   // 53 pixels an em
        {45, kFontTextureLevels[1]},   // 30
        {32, kFontTextureLevels[1]},   // 21
        {24, kFontTextureLevels[2]},   // 16
        {8, kFontTextureLevels[2]},    // smaller still: the smallest there is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontSize);
        GameObject* o = Box("label", canvas, {0, 0, 1800, 300});
        auto* t = o->AddComponent<Text>();
        t->text = "HEALTH 90";
        t->fontSize = c.fontSize;
        Frame();
        ASSERT_FALSE(Ui().batches.empty());
        for (const UiBatch& b : Ui().batches) EXPECT_EQ(b.texture, c.texture);
        world.Destroy(o);
        Frame();
    }
    // The choice itself, at its edges and for what has no size.
    EXPECT_EQ(FontLevelFor(56, 40), 0);
    EXPECT_EQ(FontLevelFor(56, 39), 1);
    EXPECT_EQ(FontLevelFor(56, 20), 1);
    EXPECT_EQ(FontLevelFor(56, 19), 2);
    EXPECT_EQ(FontLevelFor(56, 0), 0);
    EXPECT_EQ(FontLevelFor(0, 10), 0);
}

TEST_F(UiPassTest, PressedButtonDrawsItsPressedTint) {
    Image* img = ImageBox("button", canvas, {100, 100, 400, 200}, {0.5f, 1, 1, 1});
    auto* button = img->gameObject().AddComponent<Button>();
    button->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    Frame();
    EXPECT_EQ(QuadColor(0), (Color{0.5f, 1, 1, 1}));
    // Press inside (window pixels from the top-left).
    Input::PointerMove({200 * kScale, 720 - 200 * kScale});
    Input::PointerButton(0, true);
    Frame();
    EXPECT_EQ(QuadColor(0), (Color{0.25f, 0.5f, 0.5f, 1}));
    Input::PointerButton(0, false);
    Frame();
    EXPECT_EQ(QuadColor(0), (Color{0.5f, 1, 1, 1}));
}

TEST_F(UiPassTest, MaskedChildrenAreCutToTheMaskWithTheirUvs) {
    GameObject* mask = Box("list", canvas, {0, 0, 300, 300});
    mask->AddComponent<RectMask>();
    Image* row = ImageBox("row", mask, {150, 0, 300, 150}, Color::White());  // right half hangs out
    row->sprite = "stripes";
    ImageBox("gone", mask, {600, 0, 60, 60}, Color::White());                // wholly outside
    Frame();
    ASSERT_EQ(Ui().QuadCount(), 1u);
    ExpectRect(QuadRect(0), {150 * kScale, 0, 150 * kScale, 150 * kScale});
    float maxU = 0;
    for (int k = 0; k < 6; ++k) maxU = std::max(maxU, Ui().vertices[k].u);
    EXPECT_NEAR(maxU, 0.5f, 1e-4f) << "the texture is cut, not squeezed";
}

TEST_F(UiPassTest, TurnedElementsTurnAboutTheirPivotWithTheirChildren) {
    // A 200 x 100 bar whose pivot is its left end, turned a quarter turn anticlockwise, with a
    // label inside; the label turns with it about the bar's pivot.
    GameObject* bar = Box("bar", canvas, {900, 500, 200, 100});
    bar->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    bar->GetComponent<RectTransform>()->anchoredPosition = {900, 550};
    bar->AddComponent<Image>()->color = {1, 0, 0, 1};
    bar->transform().SetLocalEulerAngles({0, 0, 90});
    GameObject* label = Box("label", bar, {0, 0, 200, 100});
    label->GetComponent<RectTransform>()->anchorMax = {1, 1};
    label->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    auto* t = label->AddComponent<Text>();
    t->text = "ABC";
    t->fontSize = 60;
    t->alignment = TextAlignment::MiddleCenter;
    Frame();

    ASSERT_GE(Ui().QuadCount(), 4u);
    // The bar now stands up from its pivot (900, 550): 100 wide, 200 tall.
    ExpectRect(QuadRect(0), {850 * kScale, 550 * kScale, 100 * kScale, 200 * kScale});
    // The glyphs run upwards along the turned bar, centred on its middle (900, 650).
    float bottom = 1e9f, top = -1e9f, left = 1e9f, right = -1e9f;
    for (size_t i = 1; i < Ui().QuadCount(); ++i) {
        Rect r = QuadRect(i);
        left = std::min(left, r.x), right = std::max(right, r.x + r.width);
        bottom = std::min(bottom, r.y), top = std::max(top, r.y + r.height);
    }
    EXPECT_GT(top - bottom, right - left) << "the line reads bottom to top";
    EXPECT_NEAR((bottom + top) / 2, 650 * kScale, 4);
    EXPECT_NEAR((left + right) / 2, 900 * kScale, 6);

    // Half a turn about y, as the distance readout does, mirrors the quad but keeps its place.
    bar->transform().SetLocalEulerAngles({0, 180, 0});
    Frame();
    ExpectRect(QuadRect(0), {700 * kScale, 500 * kScale, 200 * kScale, 100 * kScale});
}

// Regrouping into fewer batches may move a quad earlier only past what it does not overlap:
// each case lists quads (texture, rect, alpha) in the order laid out and the batches expected.
TEST(UiBatchMerge, QuadsJoinEarlierBatchesOfTheirKindOnlyPastWhatTheyDoNotOverlap) {
    struct Q {
        const char* texture;
        Rect r;
        float alpha;
    };
    struct Case {
        const char* name;
        std::vector<Q> quads;
        size_t batches;
    };
    const std::vector<Case> cases = {
        {"a row of buttons: every panel, then every label",
         {{"", {0, 0, 100, 40}, 1}, {kFontTexture, {10, 10, 30, 20}, 1}, {"", {120, 0, 100, 40}, 1},
          {kFontTexture, {130, 10, 30, 20}, 1}, {"", {240, 0, 100, 40}, 1}, {kFontTexture, {250, 10, 30, 20}, 1}},
         2},
        {"a panel over a label over a panel keeps its place",
         {{"", {0, 0, 100, 40}, 1}, {kFontTexture, {10, 10, 30, 20}, 1}, {"", {20, 5, 50, 30}, 1}},
         3},
        {"see-through and opaque plain quads are batches apart",
         {{"", {0, 0, 10, 10}, 1}, {"", {20, 0, 10, 10}, 0.5f}, {"", {40, 0, 10, 10}, 1}},
         2},
        {"a sprite between two labels it does not touch",
         {{kFontTexture, {0, 0, 10, 10}, 1}, {"badge", {20, 0, 10, 10}, 1}, {kFontTexture, {40, 0, 10, 10}, 1}},
         2},
        {"edges that only touch do not overlap",
         {{"", {0, 0, 10, 10}, 1}, {kFontTexture, {10, 0, 10, 10}, 1}, {"", {20, 0, 10, 10}, 1}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiFrame f;
        for (size_t i = 0; i < c.quads.size(); ++i)
            f.AddQuad(c.quads[i].texture, c.quads[i].r, {1, 1, 1, c.quads[i].alpha}, float(i), 0, float(i), 1);
        f.MergeBatches();
        EXPECT_EQ(f.batches.size(), c.batches);
        // Each quad once, in a batch of its own texture (and full alpha or not, when plain),
        // and any two that overlap still in the order laid out.
        std::vector<size_t> position(c.quads.size(), SIZE_MAX);
        size_t at = 0;
        for (const UiBatch& b : f.batches)
            for (size_t v = b.firstVertex; v < b.firstVertex + b.vertexCount; v += 6, ++at) {
                const size_t i = size_t(f.vertices[v].u);
                ASSERT_LT(i, c.quads.size());
                EXPECT_EQ(position[i], SIZE_MAX) << "quad " << i << " twice";
                position[i] = at;
                EXPECT_EQ(b.texture, c.quads[i].texture);
                if (b.texture.empty()) {
                    EXPECT_EQ(b.opaque, c.quads[i].alpha >= 1);
                }
                ExpectRect({f.vertices[v].x, f.vertices[v].y, f.vertices[v + 2].x - f.vertices[v].x,
                            f.vertices[v + 2].y - f.vertices[v].y},
                           c.quads[i].r);
            }
        ASSERT_EQ(at, c.quads.size());
        for (size_t i = 0; i < c.quads.size(); ++i)
            for (size_t j = i + 1; j < c.quads.size(); ++j) {
                const Rect &a = c.quads[i].r, &b = c.quads[j].r;
                const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
                if (overlap) {
                    EXPECT_LT(position[i], position[j]) << "quads " << i << " and " << j;
                }
            }
    }
}
