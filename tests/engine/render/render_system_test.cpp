/*
 * Builds small scenes in a World, runs whole frames, and checks the scene data that RenderSystem
 * hands to a backend which draws nothing. Each test sets up cameras, shapes and lights, calls
 * world.Frame, then reads backend.lastScene for the views, the instances grouped by shape and the
 * lighting. The last test goes further, turning scenes into per-view batches to show that skipping
 * unseen parts changes nothing drawn. Anything read from lastScene describes the latest frame
 * only, so the order of frames, changes and checks matters throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/static_geometry.h"
#include "engine/render/sun_shadows.h"
#include "engine/render/view_batches.h"

using namespace engine;

namespace {

// Shared setup for the tests: a world with the render system added, and a backend that keeps its
// frames. The backend is declared before the render system because that holds it from
// construction. The render system is also destroyed before the world, so TearDown has to take it
// out of the world first.
class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pixel rectangles expected below are fractions of this 800 by 600 screen.
        Input::SetScreenSize({800, 600});
        // Without this the backend counts frames but leaves lastScene empty.
        backend.keepFrames = true;
        world.AddSystem(&render);
    }
    void TearDown() override {
        world.RemoveSystem(&render);
        // Input is static, so the screen size would otherwise carry over into the next test.
        Input::Reset();
    }
    // The rectangle is in fractions of the screen, and its default covers all of it.
    Camera* AddCamera(const char* name, float depth, Rect rect = {0, 0, 1, 1}) {
        auto* c = world.CreateObject(name)->AddComponent<Camera>();
        c->depth = depth;
        c->rect = rect;
        return c;
    }
    // The position is local to the parent, and equals the world position when there is none.
    MeshRenderer* AddShape(MeshShape shape, Vec3 pos, Color color = Color::White(), GameObject* parent = nullptr) {
        GameObject* o = world.CreateObject("shape", parent);
        o->transform().SetLocalPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = shape;
        r->color = color;
        return r;
    }

    World world;
    NullRenderBackend backend;
    RenderSystem render{backend};
};

}  // namespace

TEST_F(RenderSystemTest, CamerasBecomeViewsInDepthOrderWithTheirClearColours) {
    auto* rs = world.CreateObject("settings")->AddComponent<RenderSettings>();
    rs->skyColor = {0.1f, 0.2f, 0.3f, 1};
    // The cameras are created out of order, with depths 5, -1, 2 and 3, so the expected order of
    // main, map, overlay can't come from creation order.
    Camera* overlay = AddCamera("overlay", 5, {0.5f, 0.5f, 0.5f, 0.5f});
    overlay->clearFlags = CameraClearFlags::DepthOnly;
    Camera* mainCam = AddCamera("main", -1);
    Camera* map = AddCamera("map", 2, {0, 0, 0.25f, 0.25f});
    map->clearFlags = CameraClearFlags::SolidColor;
    map->backgroundColor = {1, 0, 0, 1};
    AddCamera("collapsed", 3, {0.2f, 0.2f, 0, 0.5f});  // zero width: nothing to draw
    mainCam->transform().SetLocalPosition({1, 2, 3});
    world.Frame(1 / 60.f);

    const auto& views = backend.lastScene.views;
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].pixelRect, (Rect{0, 0, 800, 600}));
    EXPECT_EQ(views[0].clear, CameraClearFlags::Skybox);
    // The main camera keeps its default clear mode, which takes its colour from the scene's
    // settings and not from the camera.
    EXPECT_EQ(views[0].clearColor, rs->skyColor);
    EXPECT_EQ(views[0].position, (Vec3{1, 2, 3}));
    // A quarter of the screen each way: 0.25 * 800 = 200 and 0.25 * 600 = 150.
    EXPECT_EQ(views[1].pixelRect, (Rect{0, 0, 200, 150}));
    EXPECT_EQ(views[1].clearColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(views[2].pixelRect, (Rect{400, 300, 400, 300}));
    EXPECT_EQ(views[2].clear, CameraClearFlags::DepthOnly);
    EXPECT_EQ(backend.FramesRendered(), 1);
}

TEST_F(RenderSystemTest, EnabledRenderersOnActiveObjectsAreGroupedByShape) {
    AddCamera("cam", 0);
    GameObject* parent = world.CreateObject("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    MeshRenderer* child = AddShape(MeshShape::Sphere, {1, 0, 0}, {0, 1, 0, 1}, parent);
    AddShape(MeshShape::Box, {0, 0, 5});
    AddShape(MeshShape::Box, {0, 0, 6});
    MeshRenderer* off = AddShape(MeshShape::Box, {0, 0, 7});
    // Two ways to hide a shape are covered: switching off the renderer alone here, and
    // deactivating its whole object below.
    off->SetEnabled(false);
    MeshRenderer* hidden = AddShape(MeshShape::Cylinder, {0, 0, 8});
    hidden->gameObject().SetActive(false);
    world.Frame(1 / 60.f);

    // A reference to the backend's own scene, so the checks after the later frames read new
    // contents through the same name.
    const SceneFrame& f = backend.lastScene;
    EXPECT_EQ(f.instances[size_t(MeshShape::Box)].size(), 2u);
    EXPECT_EQ(f.instances[size_t(MeshShape::Cylinder)].size(), 0u);
    ASSERT_EQ(f.instances[size_t(MeshShape::Sphere)].size(), 1u);
    const MeshInstance& s = f.instances[size_t(MeshShape::Sphere)][0];
    float expected[16];
    child->transform().WorldMatrix(expected);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(s.model[i], expected[i]);
    EXPECT_FLOAT_EQ(s.model[12], 12);  // parent at 10, child 1 unit out at scale 2
    EXPECT_FLOAT_EQ(s.color[1], 1);

    // Switching back on, and destroying, show up in the next frame.
    off->SetEnabled(true);
    hidden->gameObject().SetActive(true);
    engine::Destroy(&child->gameObject());
    // The counts are read after two frames, so the test leaves open which of the two drops the
    // destroyed sphere.
    world.Frame(1 / 60.f);
    world.Frame(1 / 60.f);
    EXPECT_EQ(f.instances[size_t(MeshShape::Box)].size(), 3u);
    EXPECT_EQ(f.instances[size_t(MeshShape::Cylinder)].size(), 1u);
    EXPECT_EQ(f.instances[size_t(MeshShape::Sphere)].size(), 0u);
}

// Parts share their parent's pose within a frame: with more parents than that store holds,
// nested and turned, and the parents moving between frames, every matrix must still be exactly
// the transform's own.
TEST_F(RenderSystemTest, InstanceMatricesAreTheTransformsOwnWithManyMovingParents) {
    AddCamera("cam", 0);
    std::vector<GameObject*> parents;
    std::vector<MeshRenderer*> parts;
    for (int i = 0; i < 300; ++i) {
        // Every third object is a root and the others hang under object i / 3, which is always an
        // earlier one. Chains run several levels deep: 121 hangs under 40, then 13, 4, 1 and 0.
        GameObject* p = world.CreateObject("parent", i % 3 ? parents[size_t(i / 3)] : nullptr);
        p->transform().SetLocalPosition({float(i), 1, float(i % 7)});
        p->transform().SetLocalRotation(Quat::Euler({float(i * 13 % 90), float(i * 7), 0}));
        // Uneven scales under turned parents shear their children, so a matrix put together from a
        // separate position, rotation and scale would not match.
        p->transform().SetLocalScale({1 + i % 3 * 0.5f, 1, 2});
        parents.push_back(p);
        for (int k = 0; k < 2; ++k) parts.push_back(AddShape(MeshShape::Sphere, {float(k), 0.5f, -1}, Color::White(), p));
    }
    for (int frame = 0; frame < 2; ++frame) {
        world.Frame(1 / 60.f);
        const auto& list = backend.lastScene.instances[size_t(MeshShape::Sphere)];
        ASSERT_EQ(list.size(), parts.size());
        std::vector<std::array<float, 16>> want;
        // The wanted matrices are read after the frame and before the parents turn again, so they
        // describe the same poses that were drawn.
        for (MeshRenderer* r : parts) r->transform().WorldMatrix(want.emplace_back().data());
        size_t same = 0;
        // Instances are looked up by value, as their order in the list is not part of the promise.
        // The comparison has no tolerance: all 16 floats must be equal.
        for (const MeshInstance& inst : list)
            for (const auto& w : want)
                if (std::equal(w.begin(), w.end(), inst.model)) {
                    ++same;
                    break;
                }
        EXPECT_EQ(same, list.size()) << "frame " << frame;
        // Turning the parents after the checks makes the second frame fail if any pose stored
        // during the first were used again.
        for (GameObject* p : parents) p->transform().Rotate({0, 31, 5});
    }
}

TEST_F(RenderSystemTest, SunAndFogComeFromTheScene) {
    AddCamera("cam", 0);
    world.Frame(1 / 60.f);
    EXPECT_LT(backend.lastScene.lighting.sunDirection.y, 0) << "without a light the default sun shines down";

    GameObject* sunObj = world.CreateObject("sun");
    sunObj->transform().SetLocalEulerAngles({90, 0, 0});  // forward turned straight down
    auto* sun = sunObj->AddComponent<Light>();
    sun->color = {1, 0.5f, 0.25f, 1};
    sun->intensity = 2;
    auto* rs = world.CreateObject("settings")->AddComponent<RenderSettings>();
    rs->fogMode = FogMode::Exponential;
    rs->fogDensity = 0.05f;
    world.Frame(1 / 60.f);
    const SceneLighting& l = backend.lastScene.lighting;
    EXPECT_NEAR(l.sunDirection.y, -1, 1e-5f);
    // The intensity multiplies the colour channels but not the alpha: 2 times {1, 0.5, 0.25} gives
    // {2, 1, 0.5}.
    EXPECT_EQ(l.sunColor, (Color{2, 1, 0.5f, 1}));
    EXPECT_TRUE(l.fog);
    EXPECT_EQ(l.fogMode, FogMode::Exponential);
    EXPECT_FLOAT_EQ(l.fogDensity, 0.05f);
}

TEST_F(RenderSystemTest, HeadlessBackendOnlyCountsFrames) {
    // The fixture turns this on, so it has to be cleared before the first frame runs.
    backend.keepFrames = false;
    AddCamera("cam", 0);
    AddShape(MeshShape::Box, {});
    for (int i = 0; i < 3; ++i) world.Frame(1 / 60.f);
    EXPECT_EQ(backend.FramesRendered(), 3);
    EXPECT_TRUE(backend.lastScene.views.empty());
    EXPECT_EQ(backend.lastScene.InstanceCount(), 0u);
}

namespace {

// Every view's batches from the frame as built, against those from a frame holding every
// renderer with its own matrix: what is left out early must be what no view would draw.
void ExpectSameBatches(const SceneFrame& built, const std::vector<MeshRenderer*>& all, const char* when) {
    SceneFrame every;
    // Both frames get the same lighting, so a difference in the batches can only come from the
    // instances.
    every.lighting = built.lighting;
    // Renderers are taken in the order of AllEnabled, not of the list passed in, because the
    // batches are compared index by index. The filter leaves out the city's box, so the sizes
    // below match only if the merged box is not also batched as an instance.
    for (MeshRenderer* r : MeshRenderer::AllEnabled()) {
        if (std::find(all.begin(), all.end(), r) == all.end()) continue;
        MeshInstance& inst = every.instances[size_t(r->mesh)].emplace_back();
        r->transform().WorldMatrix(inst.model);
        inst.color[0] = r->color.r, inst.color[1] = r->color.g, inst.color[2] = r->color.b, inst.color[3] = r->color.a;
    }
    for (const RenderView& v : built.views) {
        ViewBatches want, got;
        BuildViewBatches(every, v, want);
        BuildViewBatches(built, v, got);
        for (size_t k = 0; k < want.lists.size(); ++k) {
            // The sizes must agree before the loop below indexes both lists. A failed ASSERT
            // leaves this helper only, and the calling test carries on.
            ASSERT_EQ(got.lists[k].size(), want.lists[k].size()) << when << ", list " << k;
            for (size_t i = 0; i < want.lists[k].size(); ++i)
                EXPECT_TRUE(std::equal(want.lists[k][i].model, want.lists[k][i].model + 16, got.lists[k][i].model)) << when;
        }
    }
}

}  // namespace

// Moving characters' parts out of every view (behind the camera, past the fog) are left out
// before their pose is worked out; what any view shows, even a part whose scaled-up shape
// reaches into it from behind, and the casters round the sun shadows' focus are all there.
TEST_F(RenderSystemTest, PartsNoViewCanShowAreLeftOutAndTheRestDrawnTheSame) {
    AddCamera("cam", 0);
    auto* rs = world.CreateObject("settings")->AddComponent<RenderSettings>();
    rs->fogMode = FogMode::Linear;
    rs->fogEndDistance = 120;
    // A merged city on the frame: only then are parts left out (its presence decides the target).
    GameObject* city = world.CreateObject("city");
    AddShape(MeshShape::Box, {0, 0, 40}, Color::White(), city);
    city->AddComponent<StaticGeometry>();

    struct Walker {
        const char* name;
        Vec3 at;
        Vec3 scale;
        int seen;  // by the camera: 1, not: 0, near an edge (either way): -1
    };
    // The camera is at the origin looking along +z. The giant's box is 60 units across and centred
    // near z = -20, so it reaches past the camera by about 10 units, and a test of its centre
    // alone would wrongly drop it.
    const Walker walkers[] = {
        {"ahead", {0, 0, 20}, {1, 1, 1}, 1},
        {"at the edge of the view", {26, 0, 30}, {1, 1, 1}, -1},
        {"close behind", {0, 0, -10}, {1, 1, 1}, 0},
        {"far behind", {0, 0, -200}, {1, 1, 1}, 0},
        {"past the fog", {0, 0, 400}, {1, 1, 1}, 0},
        {"far to the side", {-300, 0, 5}, {1, 1, 1}, 0},
        {"behind and below, but a giant", {0, -50, -20}, {60, 60, 60}, 1},
    };
    std::vector<GameObject*> roots;
    std::vector<MeshRenderer*> parts;
    for (const Walker& w : walkers) {
        GameObject* root = world.CreateObject(w.name);
        root->transform().SetLocalPosition(w.at);
        root->transform().SetLocalScale(w.scale);
        GameObject* hips = world.CreateObject("hips", root);
        // Parts hang two levels below the object that moves, so a change to the root has to reach
        // them through the turned hips.
        hips->transform().SetLocalPosition({0, 1, 0});
        hips->transform().SetLocalRotation(Quat::Euler(0, 25, 10));
        // Each walker adds a box and then a capsule, so walker k owns parts[k * 2] and parts[k * 2
        // + 1].
        parts.push_back(AddShape(MeshShape::Box, {0, 0.4f, 0}, Color::White(), hips));
        parts.push_back(AddShape(MeshShape::Capsule, {0.3f, -0.5f, 0}, Color::White(), hips));
        roots.push_back(root);
    }
    for (int frame = 0; frame < 3; ++frame) {
        world.Frame(1 / 60.f);
        for (size_t k = 0; k < std::size(walkers); ++k) {
            if (walkers[k].seen < 0) continue;
            // Whether a pose has been worked out shows whether the part was skipped early. This
            // has to come before ExpectSameBatches, which asks every part for its matrix and so
            // works out all the poses.
            EXPECT_EQ(parts[k * 2]->transform().HasWorldPose(), walkers[k].seen == 1) << walkers[k].name;
        }
        ExpectSameBatches(backend.lastScene, parts, "moving");
        // Walking on: every part's pose is to be worked out again.
        for (GameObject* r : roots) r->transform().Translate({0, 0, 0.5f});
    }
    for (size_t k = 0; k < std::size(walkers); ++k) {
        // The roots moved after the last frame, so the stored poses are out of date here, and
        // asking for the position has to bring them up to date.
        const Transform& hand = parts[k * 2 + 1]->transform();
        // Parts left out are still worked out exactly when asked for.
        (void)hand.position();
        EXPECT_TRUE(hand.HasWorldPose()) << walkers[k].name;
    }

    // With sun shadows, the casters near the focus stay even behind the camera.
    const bool wanted = SunShadowsWanted();
    SetSunShadows(true);
    // Asking for sun shadows doesn't guarantee them, so this part runs only where they are really
    // on.
    if (SunShadowsOn()) {
        world.Frame(1 / 60.f);
        const auto& boxes = backend.lastScene.instances[size_t(MeshShape::Box)];
        float behind[16];
        // Index 4 is walker 2's box. Nothing moves between the frame and this call, so the matrix
        // can be compared exactly with the instance's.
        parts[4]->transform().WorldMatrix(behind);  // "close behind"'s box
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                                [&](const MeshInstance& i) { return std::equal(behind, behind + 16, i.model); }));
    }
    SetSunShadows(wanted);
}

