// Draws real frames when a display is there (xvfb-run); skips cleanly otherwise.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>


#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl_render_backend.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scale.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/static_geometry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// One window for every GL test, open until the process ends.
Window* SharedWindow() {
    static Window* window = [] {
        WindowOptions opts;
        opts.vsync = false;
        opts.resizable = false;
        return Window::Create(opts).release();
    }();
    return window;
}

// The same, without a depth buffer (the window a start below full render scale opens).
Window* DepthlessWindow() {
    static Window* window = [] {
        WindowOptions opts;
        opts.vsync = false;
        opts.resizable = false;
        opts.depthBuffer = false;
        return Window::Create(opts).release();
    }();
    return window;
}

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int yFromTop) const { return &rgb[(size_t(yFromTop) * w + x) * 3]; }
};

Pixels ReadPng(const std::string& path) {
    Pixels p;
    int n = 0;
    uint8_t* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 3);
    if (data) {
        p.rgb.assign(data, data + size_t(p.w) * p.h * 3);
        stbi_image_free(data);
    }
    return p;
}

// A world drawn into the shared window by the UI and render systems through a backend of its own;
// the test is skipped where no window can be opened.
class GlScene : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        window = OpenWindow();
        if (!window) GTEST_SKIP() << "no window could be opened";
        window->MakeCurrent();
        backend = GlRenderBackend::Create();
        ASSERT_TRUE(backend);
        world.emplace();
        ui.emplace();
        render.emplace(*backend);
        world->AddSystem(&*ui);
        world->AddSystem(&*render);
    }

    virtual Window* OpenWindow() { return SharedWindow(); }

    void TearDown() override {
        if (world) {
            world->RemoveSystem(&*render);
            world->RemoveSystem(&*ui);
        }
        render.reset();
        ui.reset();
        world.reset();
        backend.reset();
        SetRenderScale(kMaxRenderScale);
        Input::Reset();
    }

    void Frame() {
        window->PumpEvents();
        world->Frame(1 / 60.f);
        window->Swap();
    }

    // One frame, as the window shows it.
    Pixels Shot() {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("sky_gl_test_" + std::to_string(getpid()) + ".png")).string();
        window->PumpEvents();
        world->Frame(1 / 60.f);
        EXPECT_TRUE(window->Screenshot(path));
        window->Swap();
        Pixels px = ReadPng(path);
        std::filesystem::remove(path);
        return px;
    }

    // Fog off, and a camera five units back looking at the origin, cleared to blue.
    Camera* AddBlueCamera() {
        world->CreateObject("settings")->AddComponent<RenderSettings>()->fog = false;
        GameObject* camObj = world->CreateObject("cam");
        camObj->transform().SetLocalPosition({0, 0, -5});
        auto* cam = camObj->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = {0, 0, 1, 1};
        return cam;
    }

    void FirstFramesOfEachScaleLookLikeTheNext() {
        Camera* cam = AddBlueCamera();
        GameObject* box = world->CreateObject("box");
        box->transform().SetLocalPosition({0.5f, 0, 0});
        box->AddComponent<MeshRenderer>()->color = {1, 0, 0, 1};
        // Only the right half is the camera's: the left is the window's own, cleared each frame.
        cam->rect = {0.5f, 0, 0.5f, 1};
        for (float scale : {kMaxRenderScale, kMinRenderScale}) {
            SetRenderScale(scale);
            Pixels first = Shot();
            Pixels next = Shot();
            ASSERT_EQ(first.w, 1280) << "scale " << scale;
            ASSERT_EQ(first.rgb.size(), next.rgb.size());
            size_t differing = 0;
            for (size_t i = 0; i < first.rgb.size(); ++i) differing += first.rgb[i] != next.rgb[i];
            EXPECT_EQ(differing, 0u) << "scale " << scale;
        }
    }

    // A white panel in the bottom-left corner of a canvas of its own.
    void AddWhitePanel(Vec2 size) {
        GameObject* canvas = world->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* panel = world->CreateObject("Panel", canvas);
        auto* rt = panel->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = size;
        panel->AddComponent<Image>()->color = {1, 1, 1, 1};
    }

    // Yellow labels of three sizes over the blue sky, each sampling another size of the atlas:
    // every one shows its glyphs in its colour (a texture format a window's cheaper path
    // mishandles draws them as nothing).
    void LabelsOfEverySizeShowInTheirColour() {
        AddBlueCamera();
        GameObject* canvas = world->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        struct Label {
            float fontSize;  // canvas units: a 1920 by 1080 canvas on a 1280 by 720 window
            float y;         // bottom edge on the canvas
        };
        const Label labels[] = {{80, 800}, {45, 500}, {24, 200}};  // atlas at full, half, quarter
        for (const Label& l : labels) {
            GameObject* o = world->CreateObject("label", canvas);
            auto* rt = o->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
            rt->anchoredPosition = {100, l.y};
            rt->sizeDelta = {1200, 150};
            auto* t = o->AddComponent<Text>();
            t->text = "MMMM HEALTH 90";
            t->fontSize = l.fontSize;
            t->color = {1, 1, 0, 1};
        }
        for (float scale : {kMaxRenderScale, kMinRenderScale}) {
            SetRenderScale(scale);
            Pixels px = Shot();
            ASSERT_EQ(px.w, 1280);
            for (const Label& l : labels) {
                int yellow = 0, other = 0;
                const int top = 720 - int((l.y + 150) * 2 / 3), bottom = 720 - int(l.y * 2 / 3);
                for (int y = top; y < bottom; ++y)
                    for (int x = 60; x < 900; ++x) {
                        const uint8_t* c = px.At(x, y);
                        if (c[0] > 200 && c[1] > 200 && c[2] < 80) ++yellow;
                        // Else the sky or an edge between the two: red as green, red and blue
                        // adding up to full.
                        else if (std::abs(c[0] - c[1]) > 8 || std::abs(c[0] + c[2] - 255) > 8) ++other;
                    }
                EXPECT_GT(yellow, int(l.fontSize * 4)) << "size " << l.fontSize << ", scale " << scale;
                EXPECT_LT(other, yellow) << "size " << l.fontSize << ", scale " << scale;
            }
        }
    }

    Window* window = nullptr;
    std::unique_ptr<GlRenderBackend> backend;
    std::optional<World> world;
    std::optional<UiSystem> ui;
    std::optional<RenderSystem> render;
};

class GlSceneWithoutDepthBuffer : public GlScene {
protected:
    Window* OpenWindow() override { return DepthlessWindow(); }
};

}  // namespace

TEST_F(GlScene, DrawsCamerasMeshesAndUiIntoTheWindow) {
    AddBlueCamera();
    GameObject* corner = world->CreateObject("corner cam");
    auto* cornerCam = corner->AddComponent<Camera>();
    cornerCam->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    cornerCam->depth = 1;
    cornerCam->orthographic = true;
    cornerCam->clearFlags = CameraClearFlags::SolidColor;
    cornerCam->backgroundColor = {0, 1, 0, 1};
    corner->transform().SetLocalPosition({100, 0, 0});  // sees nothing but its background

    GameObject* box = world->CreateObject("box");
    auto* r = box->AddComponent<MeshRenderer>();
    r->color = {1, 0, 0, 1};

    AddWhitePanel({300, 150});

    Pixels px = Shot();
    ASSERT_EQ(px.w, 1280);
    ASSERT_EQ(px.h, 720);
    const uint8_t* centre = px.At(640, 360);
    EXPECT_GT(centre[0], 100) << "the lit red box";
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[2], 40);
    const uint8_t* sky = px.At(300, 100);  // upper left in the PNG: the main camera's background
    EXPECT_EQ(sky[2], 255);
    EXPECT_EQ(sky[0], 0);
    const uint8_t* map = px.At(1200, 60);  // top right: the corner camera drawn later
    EXPECT_EQ(map[1], 255);
    EXPECT_EQ(map[2], 0);
    const uint8_t* panelPx = px.At(50, 700);  // bottom left: the UI panel over everything
    EXPECT_EQ(panelPx[0], 255);
    EXPECT_EQ(panelPx[1], 255);
    EXPECT_EQ(panelPx[2], 255);
    EXPECT_GE(backend->DrawCalls(), 2);
}

TEST_F(GlScene, SpritesShowTheirPictureTheRightWayUp) {
    // A data root of its own: a picture red on top, blue below, and no font at all.
    namespace fs = std::filesystem;
    struct OwnRoot {
        std::string old = Paths::Root();
        fs::path dir = fs::temp_directory_path() / ("sky_gl_sprite_" + std::to_string(getpid()));
        ~OwnRoot() {
            Paths::SetRoot(old);
            fs::remove_all(dir);
        }
    } root;
    fs::create_directories(root.dir / "assets" / "textures");
    uint8_t flag[4 * 4 * 3];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &flag[(y * 4 + x) * 3];
            p[0] = y < 2 ? 255 : 0;
            p[1] = 0;
            p[2] = y < 2 ? 0 : 255;
        }
    ASSERT_TRUE(stbi_write_png((root.dir / "assets/textures/flag.png").c_str(), 4, 4, 3, flag, 12));
    Paths::SetRoot(root.dir.string());
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto add = [&](const char* name, Vec2 pos, const char* sprite, Color c) {
        GameObject* o = world->CreateObject(name, canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = pos;
        rt->sizeDelta = {600, 600};
        auto* img = o->AddComponent<Image>();
        img->sprite = sprite;
        img->color = c;
    };
    add("picture", {0, 0}, "flag", Color::White());
    add("missing", {900, 0}, "no_such_picture", {0, 1, 0, 1});  // plain colour instead
    Pixels px = Shot();
    ASSERT_EQ(px.h, 720);
    // The picture covers window pixels 0..400 from the bottom: its top half is red.
    const uint8_t* upper = px.At(200, 720 - 300);
    const uint8_t* lower = px.At(200, 720 - 100);
    EXPECT_GT(upper[0], 200);
    EXPECT_LT(upper[2], 50);
    EXPECT_GT(lower[2], 200);
    EXPECT_LT(lower[0], 50);
    const uint8_t* missing = px.At(800, 720 - 200);
    EXPECT_EQ(missing[1], 255);
    EXPECT_EQ(missing[0], 0);
}

TEST_F(GlScene, MergedCityLooksLikeTheSameShapesDrawnOneByOne) {
    auto* settings = world->CreateObject("settings")->AddComponent<RenderSettings>();
    settings->fog = false;
    // Orthographic, 72 pixels a unit: the right box is the left one moved 640 pixels.
    GameObject* camObj = world->CreateObject("cam");
    camObj->transform().SetLocalPosition({0, 0, -8});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    GameObject* city = world->CreateObject("City");
    city->AddComponent<StaticGeometry>();
    // Two turned boxes, left merged, right one by one: their lit faces should match.
    for (int side : {-1, 1}) {
        GameObject* box = world->CreateObject(side < 0 ? "merged" : "loose", side < 0 ? city : nullptr);
        box->transform().SetLocalPosition({side * 320 / 72.f, 0, 0});
        box->transform().SetLocalScale({2, 3, 1.5f});
        box->transform().SetEulerAngles({20, 35, 0});
        box->AddComponent<MeshRenderer>()->color = {0.9f, 0.5f, 0.2f, 1};
    }
    Pixels px = Shot();
    ASSERT_EQ(px.w, 1280);
    int differing = 0, lit = 0;
    for (int y = 200; y < 520; y += 4)
        for (int x = 200; x < 640; x += 4) {
            const uint8_t* a = px.At(x, y);
            const uint8_t* b = px.At(x + 640, y);  // the same spot of the other box
            lit += a[0] > 20;
            for (int c = 0; c < 3; ++c) differing += std::abs(int(a[c]) - int(b[c])) > 3;
        }
    EXPECT_GT(lit, 500) << "the merged box is drawn";
    EXPECT_LT(differing, lit / 50) << "a few edge pixels at most";

    // Switched off, the merged box is gone from the picture.
    world->Find("City/merged")->GetComponent<MeshRenderer>()->SetEnabled(false);
    Pixels off = Shot();
    int left = 0;
    for (int y = 200; y < 520; y += 4)
        for (int x = 200; x < 640; x += 4) left += off.At(x, y)[0] > 20;
    EXPECT_EQ(left, 0);
}

TEST_F(GlScene, LowestRenderScaleStretchesTheWorldOverTheWholeWindowUnderASharpUi) {
    world->CreateObject("settings")->AddComponent<RenderSettings>()->fog = false;
    auto* cam = world->CreateObject("cam")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {1, 0, 0, 1};
    // A panel of 201 by 101 window pixels (the canvas is laid out for 1920 by 1080): an edge
    // the smaller target's two-pixel steps could not draw.
    AddWhitePanel({301.5f, 151.5f});

    // Red everywhere in both back buffers at full scale; then the lowest scale, and the camera
    // gives up the right half: nothing of the earlier frames may show through there.
    Frame();
    Frame();
    SetRenderScale(kMinRenderScale);
    cam->rect = {0, 0, 0.5f, 1};
    Pixels px = Shot();
    ASSERT_EQ(px.w, 1280);
    ASSERT_EQ(px.h, 720);
    struct Probe {
        int x, yFromTop;
        uint8_t r, g, b;
        const char* what;
    };
    const Probe probes[] = {
        {320, 200, 255, 0, 0, "the camera's half, stretched"},
        {960, 200, 0, 0, 0, "the half no camera covers: black, not an old frame"},
        {1279, 0, 0, 0, 0, "the far corner"},
        {200, 719 - 100, 255, 255, 255, "the panel's last column and row"},
        {201, 719 - 100, 255, 0, 0, "one pixel right of the panel: the world"},
        {200, 719 - 101, 255, 0, 0, "one pixel above the panel: the world"},
    };
    for (const Probe& p : probes) {
        const uint8_t* c = px.At(p.x, p.yFromTop);
        EXPECT_EQ(c[0], p.r) << p.what;
        EXPECT_EQ(c[1], p.g) << p.what;
        EXPECT_EQ(c[2], p.b) << p.what;
    }
}

TEST_F(GlSceneWithoutDepthBuffer, TheWorldIsStillDepthTestedAtFullScaleAndAnEmptyFrameIsCleared) {
    AddBlueCamera();
    // Nothing but the camera's clear: drawn straight on the window.
    Pixels empty = Shot();
    ASSERT_EQ(empty.w, 1280);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{640, 360}, std::pair{1279, 719}}) EXPECT_EQ(empty.At(x, y)[2], 255);

    // A small green box before a large red one: drawn nearest first, the red one comes last
    // and would cover the green one without the world target's depth test.
    GameObject* nearBox = world->CreateObject("near");
    nearBox->AddComponent<MeshRenderer>()->color = {0, 1, 0, 1};
    GameObject* farBox = world->CreateObject("far");
    farBox->transform().SetLocalPosition({0, 0, 4});
    farBox->transform().SetLocalScale({4, 4, 4});
    farBox->AddComponent<MeshRenderer>()->color = {1, 0, 0, 1};
    AddWhitePanel({300, 150});
    Pixels px = Shot();
    const uint8_t* centre = px.At(640, 360);
    EXPECT_GT(centre[1], 100) << "the near green box";
    EXPECT_LT(centre[0], 40) << "the far red box shows through";
    const uint8_t* aside = px.At(640 + 110, 360);
    EXPECT_GT(aside[0], 100) << "the far red box around it";
    const uint8_t* sky = px.At(20, 20);
    EXPECT_EQ(sky[2], 255) << "the background";
    const uint8_t* panelPx = px.At(50, 700);
    EXPECT_EQ(panelPx[0], 255) << "the UI panel over the world";
    EXPECT_EQ(panelPx[1], 255);
}

// The first frame drawn a new way (at start, at another render scale) first draws one of each
// pass into the same targets: none of it may be left in the picture.
TEST_F(GlScene, TheFirstFrameOfEachScaleLooksLikeTheNext) { FirstFramesOfEachScaleLookLikeTheNext(); }
TEST_F(GlSceneWithoutDepthBuffer, TheFirstFrameOfEachScaleLooksLikeTheNext) { FirstFramesOfEachScaleLookLikeTheNext(); }

TEST_F(GlScene, LabelsOfEverySizeShowInTheirColour) { LabelsOfEverySizeShowInTheirColour(); }
TEST_F(GlSceneWithoutDepthBuffer, LabelsOfEverySizeShowInTheirColour) { LabelsOfEverySizeShowInTheirColour(); }
