#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/view_batches.h"

using namespace engine;

namespace {

class ViewBatchesTest : public ::testing::Test {
protected:
    void SetUp() override { Input::SetScreenSize({1280, 720}); }
    void TearDown() override { Input::Reset(); }

    void Add(MeshShape shape, Vec3 pos, float scale = 1, float tag = 0) { Add(shape, pos, Vec3{scale, scale, scale}, tag); }
    void Add(MeshShape shape, Vec3 pos, Vec3 scale, float tag) {
        GameObject* o = world.CreateObject("shape");
        o->transform().SetLocalPosition(pos);
        o->transform().SetLocalScale(scale);
        MeshInstance inst;
        o->transform().WorldMatrix(inst.model);
        inst.color[0] = tag;  // which one it was, for the checks
        scene.instances[size_t(shape)].push_back(inst);
    }
    ViewBatches Batches(bool ortho = false, float cullPixels = kDefaultSmallObjectCullPixels) {
        auto* cam = world.CreateObject("cam")->AddComponent<Camera>();
        cam->orthographic = ortho;
        cam->smallObjectCullPixels = cullPixels;
        RenderView v;
        v.pixelRect = cam->PixelRect();
        v.view = cam->ViewMatrix();
        v.projection = cam->ProjectionMatrix();
        v.smallObjectCullPixels = cam->smallObjectCullPixels;
        ViewBatches b;
        BuildViewBatches(scene, v, b);
        return b;
    }
    static std::vector<float> Tags(const std::vector<MeshInstance>& list) {
        std::vector<float> t;
        for (auto& i : list) t.push_back(i.color[0]);
        return t;
    }

    World world;
    SceneFrame scene;
};

}  // namespace

TEST_F(ViewBatchesTest, KeepsWhatTheCameraSeesNearestFirst) {
    Add(MeshShape::Box, {0, 0, 30}, 1, 1);
    Add(MeshShape::Box, {0, 0, 10}, 1, 2);
    Add(MeshShape::Box, {0, 0, -10}, 1, 3);     // behind
    Add(MeshShape::Box, {100, 0, 10}, 1, 4);    // far off to the right
    Add(MeshShape::Box, {12, 0, 10}, 6, 5);     // centre outside the view (x > 10.3), its side inside
    Add(MeshShape::Box, {0, 0, 1500}, 50, 6);   // past the far plane
    Add(MeshShape::Box, {0, 0, 0.1f}, 1, 7);    // around the camera itself
    ViewBatches b = Batches();
    EXPECT_EQ(Tags(b.List(MeshShape::Box, 0)), (std::vector<float>{7, 2, 5, 1}));
    EXPECT_EQ(b.Count(), 4u);
}

TEST_F(ViewBatchesTest, RoundShapesTakeCoarserDetailWithDistance) {
    // A unit sphere is about 623 / distance pixels across on a 720-pixel-high 60 degree view.
    Add(MeshShape::Sphere, {0, 0, 5}, 1, 1);    // ~125 px
    Add(MeshShape::Sphere, {0, 0, 20}, 1, 2);   // ~31 px
    Add(MeshShape::Sphere, {0, 0, 100}, 1, 3);  // ~6 px
    Add(MeshShape::Sphere, {0, 0, 300}, 1, 4);  // ~2 px: still a dot
    Add(MeshShape::Sphere, {0, 0, 990}, 0.5f, 5);  // a quarter pixel: not drawn
    Add(MeshShape::Box, {0, 0, 300}, 1, 6);     // boxes have one level
    ViewBatches b = Batches();
    EXPECT_EQ(Tags(b.List(MeshShape::Sphere, 0)), (std::vector<float>{1}));
    EXPECT_EQ(Tags(b.List(MeshShape::Sphere, 1)), (std::vector<float>{2}));
    EXPECT_EQ(Tags(b.List(MeshShape::Sphere, 2)), (std::vector<float>{3, 4}));
    EXPECT_EQ(Tags(b.List(MeshShape::Box, 0)), (std::vector<float>{6}));
}

TEST_F(ViewBatchesTest, DetailFollowsTheWidthOfTheRoundOutlineNotTheLength) {
    // A cylinder has the facets of its width: a trunk takes the detail of a sphere as wide,
    // however tall it is, and a flat disc is as wide as it is round. A capsule keeps its
    // length's (its ends are cones at the coarsest level).
    struct Case {
        const char* what;
        MeshShape shape;
        Vec3 pos, scale;
        int lod;
    };
    const Case cases[] = {
        {"sleeve 13 px wide, 53 px long", MeshShape::Capsule, {0, 0, 7}, {0.15f, 0.3f, 0.15f}, 0},
        {"trunk 22 px wide, 160 px tall", MeshShape::Cylinder, {1, 0, 10}, {0.35f, 1.32f, 0.35f}, 1},
        {"wheel's disc 226 px across, 5 px thick", MeshShape::Cylinder, {-20, 5, 80}, {29, 0.7f, 29}, 0},
        {"wheel 22 px across, on its side", MeshShape::Cylinder, {2, 0, 10}, {0.35f, 0.09f, 0.16f}, 1},
        {"sphere stretched to 31 px by its length", MeshShape::Sphere, {-1, 0, 7}, {0.16f, 0.35f, 0.16f}, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) Add(cases[i].shape, cases[i].pos, cases[i].scale, float(i));
    ViewBatches b = Batches();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        int found = -1;
        for (int lod = 0; lod < kMeshLods; ++lod)
            for (float tag : Tags(b.List(cases[i].shape, lod)))
                if (tag == float(i)) found = lod;
        EXPECT_EQ(found, cases[i].lod);
    }
}

TEST_F(ViewBatchesTest, OrthographicViewCullsToItsBoxWithoutShrinkingWithDistance) {
    // Half height 5, half width 5 * 16/9.
    Add(MeshShape::Sphere, {0, 0, 500}, 1, 1);
    Add(MeshShape::Sphere, {8, 0, 50}, 1, 2);
    Add(MeshShape::Sphere, {0, 7, 50}, 1, 3);  // above the top
    ViewBatches b = Batches(true);
    EXPECT_EQ(Tags(b.List(MeshShape::Sphere, 0)), (std::vector<float>{2, 1}));
    EXPECT_EQ(b.Count(), 2u);
}

TEST_F(ViewBatchesTest, WhatTheFogHasTakenIsNotDrawn) {
    // Straight ahead at 50, 150 and 450 m, and a 40 m wide block centred at 160 m whose near
    // side is still inside the fog's reach.
    Add(MeshShape::Box, {0, 0, 50}, 1, 1);
    Add(MeshShape::Box, {0, 0, 150}, 1, 2);
    Add(MeshShape::Box, {0, 0, 450}, 1, 3);
    Add(MeshShape::Box, {0, 30, 160}, 40, 4);
    struct Case {
        const char* what;
        bool fog;
        FogMode mode;
        float end, density;
        std::vector<float> drawn;
    };
    const Case cases[] = {
        {"no fog", false, FogMode::Linear, 100, 0, {1, 2, 4, 3}},
        {"linear, gone at 140 m", true, FogMode::Linear, 140, 0, {1, 4}},
        {"exponential, 1/512 left at 156 m", true, FogMode::Exponential, 0, 0.04f, {1, 2, 4}},
        {"exponential squared, 1/512 left at 50 m: the nearest box straddles it", true,
         FogMode::ExponentialSquared, 0, 0.05f, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.lighting.fog = c.fog;
        scene.lighting.fogMode = c.mode;
        scene.lighting.fogStart = 0;
        scene.lighting.fogEnd = c.end;
        scene.lighting.fogDensity = c.density;
        EXPECT_EQ(Tags(Batches().List(MeshShape::Box, 0)), c.drawn);
    }
}

TEST_F(ViewBatchesTest, SpecksTooSmallToSeeAreNotDrawn) {
    // A unit box's bounding sphere is ~1079 / distance pixels across on this view. A tower's
    // window band and a prop a few hundred metres off, the tower itself, and a long thin rim
    // whose length keeps it drawn.
    Add(MeshShape::Box, {0, 0, 200}, 0.1f, 1);   // ~0.54 px
    Add(MeshShape::Box, {0, 0, 400}, 0.5f, 2);   // ~1.35 px
    Add(MeshShape::Box, {0, 0, 410}, 30, 3);     // ~79 px
    GameObject* rim = world.CreateObject("rim");
    rim->transform().SetLocalPosition({0, 0, 350});
    rim->transform().SetLocalScale({20, 0.05f, 0.05f});  // ~62 px long, a sliver high
    MeshInstance inst;
    rim->transform().WorldMatrix(inst.model);
    inst.color[0] = 4;
    scene.instances[size_t(MeshShape::Box)].push_back(inst);
    Add(MeshShape::Box, {0, 0, 20}, 0.02f, 5);   // a bolt up close: ~1.08 px
    struct Case {
        const char* what;
        float cullPixels;
        std::vector<float> drawn;
    };
    const Case cases[] = {
        {"0 draws everything in view", 0, {5, 1, 4, 2, 3}},
        {"the default drops what is under a pixel and a half", kDefaultSmallObjectCullPixels, {4, 3}},
        {"a pixel keeps the bigger speck", 1, {5, 4, 2, 3}},
        {"a coarse threshold still keeps the tower and the rim", 50, {4, 3}},
        {"one over the tower's size drops it too", 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Tags(Batches(false, c.cullPixels).List(MeshShape::Box, 0)), c.drawn);
    }
}
