#include <nlohmann/json.hpp>

#include "engine/core/scene_file.h"
#include "engine/ui/rect_mask.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using Ui = uitest::UiFixture;

namespace {

std::string Show(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    const float eps = 0.01f;
    EXPECT_TRUE(std::abs(got.x - want.x) < eps && std::abs(got.y - want.y) < eps &&
                std::abs(got.width - want.width) < eps && std::abs(got.height - want.height) < eps)
        << what << ": got " << Show(got) << ", want " << Show(want);
}

std::vector<std::string> DrawnNames(const UiSystem& ui) {
    std::vector<std::string> out;
    ui.ForEachDrawn([&](const Canvas&, GameObject& o, const Rect&) { out.push_back(o.name); });
    return out;
}

}  // namespace

TEST_F(Ui, AnchorsPivotAndStretchAgainstTheParentRect) {
    // Every case sits in a 800x400 panel whose bottom-left corner is at (100, 200).
    GameObject* panel = Box("Panel", canvas, {100, 200, 800, 400});
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect want;
    };
    const Case cases[] = {
        {"centred, fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {450, 375, 100, 50}},
        {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, -20}, {100, 50}, {480, 355, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {40, 40}, {110, 210, 40, 40}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 40}, {850, 550, 40, 40}},
        {"pivot is not the anchor", {0, 1}, {0, 1}, {.5f, .5f}, {0, 0}, {40, 40}, {80, 580, 40, 40}},
        {"stretch both ways", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 200, 800, 400}},
        {"stretch with 20 padding", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, {120, 220, 760, 360}},
        {"top bar: stretch across, fixed height", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 60}, {100, 540, 800, 60}},
        {"right column, offset stretch", {.75f, 0}, {1, 1}, {0, 0}, {5, 0}, {-10, 0}, {705, 200, 190, 400}},
        {"left half, pivot right", {0, 0}, {.5f, 1}, {1, .5f}, {0, 0}, {0, 0}, {100, 200, 400, 400}},
    };
    for (const Case& c : cases) {
        GameObject* o = world.CreateObject(c.what, panel);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.size;
        ExpectRect(rt->WorldRect(), c.want, c.what);
    }
}

TEST_F(Ui, ScaleAndPlainObjectsInTheHierarchy) {
    GameObject* panel = Box("Panel", canvas, {100, 200, 800, 400});
    // Scale 0.5 about a centre pivot shrinks the panel and everything in it towards its centre.
    panel->GetComponent<RectTransform>()->pivot = {.5f, .5f};
    panel->GetComponent<RectTransform>()->anchoredPosition = {500, 400};
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(panel->GetComponent<RectTransform>()->WorldRect(), {300, 300, 400, 200}, "scaled panel");
    GameObject* corner = Box("Corner", panel, {0, 0, 100, 100});
    ExpectRect(corner->GetComponent<RectTransform>()->WorldRect(), {300, 300, 50, 50}, "child of scaled panel");
    // An object without a RectTransform fills its parent; its children lay out in that rect.
    GameObject* group = world.CreateObject("Group", panel);
    GameObject* inGroup = Box("InGroup", group, {100, 100, 100, 100});
    ExpectRect(WorldRectOf(*group), {300, 300, 400, 200}, "plain object");
    ExpectRect(inGroup->GetComponent<RectTransform>()->WorldRect(), {350, 350, 50, 50}, "child of plain object");
}

TEST_F(Ui, CanvasScalesToTheWindowKeepingOneSideAtTheReference) {
    struct Case {
        const char* what;
        Vec2 screen;
        float scale;
        Vec2 canvasSize;
    };
    const Case cases[] = {
        {"16:9 at reference", {1920, 1080}, 1, {1920, 1080}},
        {"16:9 desktop window", {1280, 720}, 2 / 3.f, {1920, 1080}},
        {"16:9 4K", {3840, 2160}, 2, {1920, 1080}},
        {"4:3 taller than the reference", {1024, 768}, 1024 / 1920.f, {1920, 1440}},
        {"21:9 ultrawide wider than the reference", {2560, 1080}, 1, {2560, 1080}},
        {"ultrawide monitor", {3440, 1440}, 1440 / 1080.f, {2580, 1080}},
        {"portrait phone", {1080, 2340}, 1080 / 1920.f, {1920, 4160}},
    };
    Canvas* c = canvas->GetComponent<Canvas>();
    GameObject* topRight = Box("TopRight", canvas, {0, 0, 100, 100});
    auto* tr = topRight->GetComponent<RectTransform>();
    tr->anchorMin = tr->anchorMax = tr->pivot = {1, 1};
    GameObject* centred = Box("Centred", canvas, {0, 0, 200, 100});
    auto* ce = centred->GetComponent<RectTransform>();
    ce->anchorMin = ce->anchorMax = ce->pivot = {.5f, .5f};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Input::SetScreenSize(k.screen);
        EXPECT_NEAR(c->Scale(), k.scale, 1e-4f);
        Rect r = c->CanvasRect();
        EXPECT_NEAR(r.width, k.canvasSize.x, 0.05f);
        EXPECT_NEAR(r.height, k.canvasSize.y, 0.05f);
        // The window's corners are the canvas's corners, y flipped.
        Vec2 topLeft = c->ScreenToCanvas({0, 0});
        EXPECT_NEAR(topLeft.x, 0, 1e-3f);
        EXPECT_NEAR(topLeft.y, r.height, 0.05f);
        Vec2 bottomRight = c->ScreenToCanvas(k.screen);
        EXPECT_NEAR(bottomRight.x, r.width, 0.05f);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3f);
        Vec2 back = c->CanvasToScreen(c->ScreenToCanvas({123, 45}));
        EXPECT_NEAR(back.x, 123, 1e-3f);
        EXPECT_NEAR(back.y, 45, 1e-3f);
        // Anchored elements keep their place and their aspect on every window.
        Vec2 trPx = ui.ScreenPointOf(topRight);
        float half = 50 * k.scale;
        EXPECT_NEAR(trPx.x, k.screen.x - half, 0.05f);
        EXPECT_NEAR(trPx.y, half, 0.05f);
        Vec2 mid = ui.ScreenPointOf(centred);
        EXPECT_NEAR(mid.x, k.screen.x / 2, 0.05f);
        EXPECT_NEAR(mid.y, k.screen.y / 2, 0.05f);
        Rect cr = ce->WorldRect();
        EXPECT_FLOAT_EQ(cr.width / cr.height, 2);
    }
    // A minimised window reports no size: the mapping stays finite.
    Input::SetScreenSize({0, 0});
    EXPECT_GT(c->Scale(), 0);
    EXPECT_TRUE(std::isfinite(c->ScreenToCanvas({10, 10}).x));
}

TEST_F(Ui, DrawOrderAndHitsFollowCanvasOrderThenDepthFirst) {
    // Created first but sorted above the default canvas.
    GameObject* popup = MakeCanvas("Popup", 10);
    Box("Dialog", popup, {800, 400, 300, 300});
    GameObject* back = MakeCanvas("Back", -1);
    Box("Backdrop", back, {0, 0, 1920, 1080});

    GameObject* panel = Box("Panel", canvas, {100, 100, 600, 600});
    GameObject* a = Box("A", panel, {0, 0, 300, 300});
    GameObject* aIcon = Box("AIcon", a, {20, 20, 50, 50});
    GameObject* b = Box("B", panel, {100, 100, 300, 300});  // later sibling: over A
    auto* label = world.CreateObject("Label", b)->AddComponent<Text>();  // fills B, not a target
    label->text = "hi";
    GameObject* hidden = Box("Hidden", panel, {0, 0, 600, 600});
    hidden->SetActive(false);
    GameObject* ghost = Box("Ghost", panel, {0, 0, 600, 600});
    ghost->GetComponent<Image>()->raycastTarget = false;
    GameObject* off = Box("Off", panel, {0, 0, 600, 600});
    off->GetComponent<Image>()->SetEnabled(false);
    GameObject* hiddenParent = world.CreateObject("HiddenParent", panel);
    Box("UnderHidden", hiddenParent, {0, 0, 600, 600});
    hiddenParent->SetActive(false);
    Frame();

    std::vector<std::string> order = {"Backdrop", "Panel", "A", "AIcon", "B", "Label", "Ghost", "Dialog"};
    EXPECT_EQ(DrawnNames(ui), order);
    auto items = ui.DrawList();
    ASSERT_EQ(items.size(), order.size());
    EXPECT_EQ(items[5].text, label);
    EXPECT_EQ(items[5].image, nullptr);

    struct Hit {
        Vec2 point;  // canvas units
        GameObject* want;
    };
    const Hit hits[] = {
        {{110, 380}, a},         // only A (and the panel below it)
        {{140, 140}, aIcon},     // a child draws over its parent
        {{350, 350}, b},         // B over A; B's label lets the hit through to B
        {{650, 650}, panel},     // inactive, ghost and disabled images are all skipped
        {{900, 500}, popup->FindChild("Dialog")},  // higher sorting order wins
        {{1500, 900}, back->FindChild("Backdrop")},
    };
    for (const Hit& h : hits) {
        EXPECT_EQ(ui.HitTest(h.point), h.want) << h.point.x << ", " << h.point.y;
        EXPECT_EQ(ui.HitTestScreen(Px(h.point.x, h.point.y)), h.want);
    }
    // Window coordinates go through the canvas scale.
    Input::SetScreenSize({960, 540});
    EXPECT_EQ(ui.HitTestScreen({140 / 2.f, (1080 - 140) / 2.f}), aIcon);
    Input::SetScreenSize({1920, 1080});

    // Covered: something else drawn later is on top at the centre. A's centre (250, 250) is under B;
    // the icon is part of A and does not count; B's own label is not a target.
    EXPECT_TRUE(ui.IsCovered(a));
    EXPECT_FALSE(ui.IsCovered(aIcon));
    EXPECT_FALSE(ui.IsCovered(b));
    EXPECT_FALSE(ui.IsCovered(panel));  // its centre (400, 400) is B's, a child of the panel
    EXPECT_FALSE(ui.IsCovered(hidden));
    EXPECT_TRUE(ui.IsCovered(back->FindChild("Backdrop")));
    GameObject* dialogBlocker = Box("UnderDialog", b, {650, 250, 10, 10});  // centre (855, 455): under the dialog
    EXPECT_TRUE(ui.IsCovered(dialogBlocker));

    // A disabled canvas draws nothing and takes no hits.
    popup->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_NE(ui.HitTest({900, 500}), popup->FindChild("Dialog"));
    ASSERT_EQ(ui.Canvases().size(), 2u);
    EXPECT_EQ(ui.Canvases()[0], back->GetComponent<Canvas>());
}

TEST_F(Ui, TransformPositionFollowsTheRectCentre) {
    GameObject* panel = Box("Panel", canvas, {100, 100, 400, 200});
    GameObject* item = Box("Item", panel, {10, 20, 40, 40});
    Frame();
    EXPECT_EQ(canvas->transform().position(), (Vec3{960, 540, 0}));
    EXPECT_EQ(panel->transform().position(), (Vec3{300, 200, 0}));
    Vec3 p = item->transform().position();
    EXPECT_NEAR(p.x, 130, 1e-3f);
    EXPECT_NEAR(p.y, 140, 1e-3f);

    // Moving the rect moves the transform (and the collider on it) on the next frame.
    panel->GetComponent<RectTransform>()->anchoredPosition = {300, 100};
    Frame();
    EXPECT_NEAR(item->transform().position().x, 330, 1e-3f);

    // Moving the transform (a tween, an animation) moves the rect with it.
    panel->transform().SetLocalPosition(panel->transform().localPosition() + Vec3{-50, 25, 0});
    Frame();
    EXPECT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition, (Vec2{250, 125}));
    ExpectRect(item->GetComponent<RectTransform>()->WorldRect(), {260, 145, 40, 40}, "child after tween");
    EXPECT_NEAR(item->transform().position().x, 280, 1e-3f);

    // Moving to another parent keeps the rect data; it is not read as a move.
    GameObject* other = Box("Other", canvas, {1000, 0, 400, 400});
    item->SetParent(other);
    Frame();
    EXPECT_EQ(item->GetComponent<RectTransform>()->anchoredPosition, (Vec2{10, 20}));
    EXPECT_NEAR(item->transform().position().x, 1030, 1e-3f);
}

TEST_F(Ui, RectMaskClipsDrawingAndHits) {
    GameObject* view = Box("View", canvas, {100, 100, 200, 200});
    view->AddComponent<RectMask>();
    GameObject* content = Box("Content", view, {0, -300, 200, 600}, false);
    GameObject* row = Box("Row", content, {0, 0, 200, 100});  // at y -200..-100: outside the view
    GameObject* visibleRow = Box("Visible", content, {0, 350, 200, 100});  // y 150..250
    EXPECT_EQ(ui.HitTest({150, 250}), visibleRow);
    EXPECT_EQ(ui.HitTest({150, 50}), nullptr);  // the hidden part of the content is not hit
    for (const UiDrawItem& it : ui.DrawList()) {
        if (it.object == view) {
            EXPECT_FALSE(it.clipped);
        } else if (it.object == row || it.object == visibleRow) {
            EXPECT_TRUE(it.clipped);
            ExpectRect(it.clip, {100, 100, 200, 200}, it.object->name);
        }
    }
}

TEST_F(Ui, SceneFileBuildsAWorkingUi) {
    const char* scene = R"({"objects": [
      {"name": "Menu", "components": [{"type": "Canvas", "sortingOrder": 3}],
       "children": [
         {"name": "Play", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
             "sizeDelta": [300, 100]},
            {"type": "Image", "color": "#ff8000", "sprite": "button"},
            {"type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1],
             "onClick": [{"target": "Menu/Listener", "op": "Label", "arg": "play"}]}],
          "children": [
            {"name": "Caption", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               {"type": "Text", "text": "PLAY", "fontSize": 48, "alignment": "MiddleCenter"}]}]},
         {"name": "Listener", "components": [{"type": "UiProbe"}]}]}]})";
    BuiltScene built = BuildSceneFromText(world, scene, "menu.json");
    world.Adopt(std::move(built.objects), built.roots);
    GameObject* play = world.Find("Menu/Play");
    ASSERT_NE(play, nullptr);
    auto* caption = world.Find("Menu/Play/Caption")->GetComponent<Text>();
    EXPECT_EQ(caption->alignment, TextAlignment::MiddleCenter);
    EXPECT_EQ(caption->HorizontalAlign(), 0.5f);
    EXPECT_FALSE(caption->raycastTarget);
    ExpectRect(caption->WorldRect(), {810, 490, 300, 100}, "caption");
    EXPECT_EQ(ui.Canvases().back()->sortingOrder, 3);

    Down(ui.ScreenPointOf(play));
    auto items = ui.DrawList();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[items.size() - 2].object, play);
    // The button's image is drawn in its own colour times the pressed tint.
    EXPECT_NEAR(items[items.size() - 2].color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(items[items.size() - 2].color.g, 0.5f * 128 / 255.f, 1e-3f);
    Up(ui.ScreenPointOf(play));
    auto* probe = world.Find("Menu/Listener")->GetComponent<uitest::UiProbe>();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Label play"}));
}
