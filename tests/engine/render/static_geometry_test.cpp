#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/static_geometry.h"

using namespace engine;

namespace {

// Notes the span a real backend would send again, which is cleared once the frame is drawn.
class SpanBackend : public NullRenderBackend {
public:
    uint32_t from = 0, to = 0;
    void DrawScene(const SceneFrame& scene) override {
        NullRenderBackend::DrawScene(scene);
        from = to = 0;
        if (!scene.statics.empty()) {
            from = scene.statics[0]->DirtyFrom();
            to = scene.statics[0]->DirtyTo();
        }
    }
};

class StaticGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::SetScreenSize({1280, 720});
        backend.keepFrames = true;
        world.AddSystem(&render);
        camera = world.CreateObject("cam")->AddComponent<Camera>();  // at the origin, looking along +z
        root = world.CreateObject("City");
        geometry = root->AddComponent<StaticGeometry>();
    }
    void TearDown() override {
        world.RemoveSystem(&render);
        Input::Reset();
    }
    MeshRenderer* Add(MeshShape shape, Vec3 pos, float scale = 1, GameObject* parent = nullptr, Color c = Color::White()) {
        GameObject* o = world.CreateObject("part", parent ? parent : root);
        o->transform().SetLocalPosition(pos);
        o->transform().SetLocalScale({scale, scale, scale});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = shape;
        r->color = c;
        return r;
    }
    const StaticGeometry::Part& PartOf(const MeshRenderer* r) const {
        for (const auto& p : geometry->Parts())
            if (p.renderer == r) return p;
        static StaticGeometry::Part none;
        ADD_FAILURE() << "not merged";
        return none;
    }
    // Where the part's corners are now, as the buffer holds them.
    std::pair<Vec3, Vec3> Extent(const StaticGeometry::Part& p) const {
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (uint32_t i = 0; i < p.vertexCount; ++i) {
            const StaticVertex& v = geometry->Vertices()[p.firstVertex + i];
            lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
            hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
        }
        return {lo, hi};
    }
    RenderView View(float cullPixels = kDefaultSmallObjectCullPixels) const {
        camera->smallObjectCullPixels = cullPixels;
        RenderView v;
        v.pixelRect = camera->PixelRect();
        v.view = camera->ViewMatrix();
        v.projection = camera->ProjectionMatrix();
        v.position = camera->transform().position();
        v.smallObjectCullPixels = cullPixels;
        return v;
    }
    // Triangles drawn for the view.
    size_t Drawn(const RenderView& v, float fogged = 1e30f) const {
        std::vector<StaticGeometry::Range> ranges;
        geometry->VisibleRanges(v, fogged, ranges);
        size_t n = 0;
        for (auto& r : ranges) n += r.indexCount / 3;
        return n;
    }
    void Frame() { world.Frame(1 / 60.f); }
    // The parts whose triangles the view draws.
    std::set<const MeshRenderer*> DrawnParts(const RenderView& v) const {
        std::vector<StaticGeometry::Range> ranges;
        geometry->VisibleRanges(v, 1e30f, ranges);
        std::set<const MeshRenderer*> out;
        const auto& parts = geometry->Parts();  // in the order of their vertices
        for (const auto& r : ranges)
            for (uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; i += 3) {
                const uint32_t vertex = geometry->Indices()[i];
                auto p = std::upper_bound(parts.begin(), parts.end(), vertex,
                                          [](uint32_t v, const StaticGeometry::Part& q) { return v < q.firstVertex; });
                out.insert(std::prev(p)->renderer);
            }
        return out;
    }
    MeshRenderer* AddBox(Vec3 centre, Vec3 size) {
        MeshRenderer* r = Add(MeshShape::Box, centre);
        r->transform().SetLocalScale(size);
        return r;
    }

    World world;
    SpanBackend backend;
    RenderSystem render{backend};
    Camera* camera = nullptr;
    GameObject* root = nullptr;
    StaticGeometry* geometry = nullptr;
};

}  // namespace

TEST_F(StaticGeometryTest, BoxesAndPlanesUnderTheRootAreMergedTheRestDrawnAsBefore) {
    MeshRenderer* box = Add(MeshShape::Box, {10, 0, 30}, 2);
    MeshRenderer* band = Add(MeshShape::Box, {0, 0.25f, 0}, 0.5f, &box->gameObject());  // a child, in its unit box
    MeshRenderer* ground = Add(MeshShape::Plane, {0, -1, 20});
    MeshRenderer* tree = Add(MeshShape::Sphere, {-5, 0, 20});      // round: keeps its detail levels
    MeshRenderer* hidden = Add(MeshShape::Box, {0, 0, 20});
    hidden->gameObject().SetActive(false);                          // off when the city is merged
    GameObject* outside = world.CreateObject("car");
    outside->AddComponent<MeshRenderer>();
    Frame();

    const SceneFrame& s = backend.lastScene;
    ASSERT_EQ(s.statics.size(), 1u);
    EXPECT_TRUE(box->Merged() && band->Merged() && ground->Merged());
    EXPECT_FALSE(tree->Merged() || hidden->Merged());
    EXPECT_EQ(s.instances[size_t(MeshShape::Box)].size(), 1u) << "only the car's box is streamed";
    EXPECT_EQ(s.instances[size_t(MeshShape::Sphere)].size(), 1u);
    EXPECT_TRUE(s.instances[size_t(MeshShape::Plane)].empty());

    // In the world where the renderers are: the box 2 across about (10, 0, 30), the band inside
    // its parent's scale, normals unit length and pointing out.
    auto [lo, hi] = Extent(PartOf(box));
    EXPECT_NEAR(lo.x, 9, 1e-4f);
    EXPECT_NEAR(hi.x, 11, 1e-4f);
    EXPECT_NEAR(hi.z, 31, 1e-4f);
    auto [blo, bhi] = Extent(PartOf(band));
    EXPECT_NEAR(bhi.y - blo.y, 1, 1e-4f);
    EXPECT_NEAR(blo.y, 0, 1e-4f);
    for (uint32_t i = 0; i < PartOf(box).vertexCount; ++i) {
        const StaticVertex& v = geometry->Vertices()[PartOf(box).firstVertex + i];
        EXPECT_NEAR(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz, 1, 1e-4f);
        EXPECT_GT((v.px - 10) * v.nx + v.py * v.ny + (v.pz - 30) * v.nz, 0);
    }

    // Switched on later, it is drawn one by one like any renderer.
    hidden->gameObject().SetActive(true);
    Frame();
    EXPECT_EQ(backend.lastScene.instances[size_t(MeshShape::Box)].size(), 2u);
}

TEST_F(StaticGeometryTest, CellsOutsideTheViewInTheFogOrTooSmallAreNotDrawn) {
    struct Case {
        const char* what;
        Vec3 at;
        float scale;
        bool drawn;
    } cases[] = {
        {"ahead", {0, 0, 30}, 1, true},
        {"behind", {0, 0, -30}, 1, false},
        {"far off to the side", {200, 0, 30}, 1, false},
        {"past the fog", {0, 0, 400}, 1, false},
        {"a speck far away", {0, 0, 290}, 0.02f, false},
        {"big and far away", {0, 0, 290}, 20, true},
    };
    for (const Case& c : cases) {
        World w;
        RenderSystem rs{backend};
        w.AddSystem(&rs);
        auto* cam = w.CreateObject("cam")->AddComponent<Camera>();
        GameObject* r = w.CreateObject("City");
        auto* g = r->AddComponent<StaticGeometry>();
        GameObject* o = w.CreateObject("part", r);
        o->transform().SetLocalPosition(c.at);
        o->transform().SetLocalScale({c.scale, c.scale, c.scale});
        o->AddComponent<MeshRenderer>();
        w.Frame(1 / 60.f);
        RenderView v;
        v.pixelRect = cam->PixelRect();
        v.view = cam->ViewMatrix();
        v.projection = cam->ProjectionMatrix();
        v.position = cam->transform().position();
        std::vector<StaticGeometry::Range> ranges;
        g->VisibleRanges(v, 300, ranges);
        EXPECT_EQ(!ranges.empty(), c.drawn) << c.what;
        v.smallObjectCullPixels = 0;  // draws every speck
        g->VisibleRanges(v, 300, ranges);
        EXPECT_EQ(!ranges.empty(), c.drawn || std::string(c.what) == "a speck far away") << c.what;
        w.RemoveSystem(&rs);
    }
}

TEST_F(StaticGeometryTest, AFarCellDrawsItsBigPartsAndLeavesItsSpecksNearestCellFirst) {
    Add(MeshShape::Box, {1, 0, 200}, 10);     // a building far away
    Add(MeshShape::Box, {1, 6, 200}, 0.05f);  // a speck on it
    Add(MeshShape::Box, {1, 0, 20}, 1);       // near
    Frame();
    std::vector<StaticGeometry::Range> ranges;
    geometry->VisibleRanges(View(), 1e30f, ranges);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_LT(ranges[0].depth, ranges[1].depth);
    EXPECT_EQ(ranges[1].indexCount, 36u) << "the far cell's big box only";
    EXPECT_EQ(Drawn(View(0)), 36u);
}

// Standing parts: what lies on top is drawn before what it covers, so the depth test rejects
// the hidden part instead of it being filled and painted over. The ground's layers come before
// them all, the lowest first, so each may be painted over the one under it without a depth test.
TEST_F(StaticGeometryTest, GroundsLayersFirstLowestFirstThenDetailsBeforeTheirWall) {
    MeshRenderer* ground = Add(MeshShape::Plane, {0, -1, 20}, 10);    // under everything, and nearest
    MeshRenderer* wall = Add(MeshShape::Box, {1, 0, 30}, 4);
    MeshRenderer* band = Add(MeshShape::Box, {1, 0.5f, 30}, 0.2f);    // on the wall, same cell
    MeshRenderer* road = Add(MeshShape::Plane, {0, -0.98f, 20}, 2);   // on the ground
    MeshRenderer* sign = Add(MeshShape::Plane, {0, 2, 40});           // standing: not a layer
    sign->transform().SetLocalRotation(Quat::Euler(90, 0, 0));
    MeshRenderer* lot = Add(MeshShape::Plane, {30, -0.99f, 20}, 2);   // off to the side, between the two
    // Facing up but well above the ground (the wall's top): it stands with the wall, depth tested.
    MeshRenderer* roof = Add(MeshShape::Plane, {1, 2.05f, 30}, 0.3f);
    Add(MeshShape::Plane, {0, -0.98f, -400}, 2);                       // behind: culled like the rest
    Frame();

    // The parts in the order their triangles are drawn.
    std::vector<const MeshRenderer*> order;
    std::vector<StaticGeometry::Range> ranges;
    geometry->VisibleRanges(View(0), 1e30f, ranges);
    for (const auto& r : ranges)
        for (uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; ++i) {
            const uint32_t vertex = geometry->Indices()[i];
            for (const auto& p : geometry->Parts())
                if (vertex >= p.firstVertex && vertex < p.firstVertex + p.vertexCount) {
                    if (order.empty() || order.back() != p.renderer) order.push_back(p.renderer);
                    break;
                }
        }
    const std::vector<const MeshRenderer*> want{ground, lot, road, band, roof, wall, sign};
    EXPECT_EQ(order, want);
    // The layers' runs marked, and only those: they are drawn without the depth test.
    auto layerIndices = [&] {
        size_t n = 0, runs = 0;
        for (const auto& r : ranges)
            if (r.ground) {
                EXPECT_EQ(runs, size_t(&r - ranges.data())) << "the layers' runs come first";
                n += r.indexCount;
                ++runs;
            }
        return std::pair{n, runs};
    };
    const size_t layered =
        PartOf(road).mesh->indices.size() + PartOf(lot).mesh->indices.size() + PartOf(ground).mesh->indices.size();
    EXPECT_EQ(layerIndices().first, layered);

    // A far view still draws the wall without its speck of a band, and every layer.
    camera->transform().SetLocalPosition({1, 0, -250});
    geometry->VisibleRanges(View(), 1e30f, ranges);
    auto [indices, runs] = layerIndices();
    EXPECT_EQ(indices, layered) << "each layer";
    ASSERT_EQ(ranges.size(), runs + 2) << "the layers, the wall's cell, the sign's";
    EXPECT_EQ(ranges[runs].indexCount, 36u + PartOf(roof).mesh->indices.size()) << "the wall and its top, not the band";
}

// A plane is merged as a grid as fine as its size needs: the same square in the world, fewer
// triangles when it is small or narrow, never more than the built-in plane.
TEST_F(StaticGeometryTest, PlanesAreMergedAsGridsByTheirSizeCoveringTheSameSquare) {
    struct Case {
        const char* what;
        Vec3 scale;  // the plane is 10 x 10 at scale 1
        float yaw;
        size_t triangles;
    } cases[] = {
        {"a zebra stripe", {0.09f, 1, 0.2f}, 0, 2},
        {"a road's line, turned", {0.015f, 1, 39}, 90, 16},
        {"a lot", {3.2f, 1, 3.2f}, 0, 8},
        {"a lot a little over two quads", {3.3f, 1, 3.2f}, 0, 12},
        {"the ground", {60, 1, 60}, 0, 128},
    };
    std::vector<MeshRenderer*> planes;
    for (const Case& c : cases) {
        MeshRenderer* r = Add(MeshShape::Plane, {0, 0, 20});
        r->transform().SetLocalScale(c.scale);
        r->transform().SetLocalRotation(Quat::Euler(0, c.yaw, 0));
        planes.push_back(r);
    }
    Frame();
    for (size_t i = 0; i < planes.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const auto& p = PartOf(planes[i]);
        EXPECT_EQ(p.mesh->indices.size() / 3, c.triangles);
        // The corners where the renderer's plane has them, every vertex on it, facing up.
        auto [lo, hi] = Extent(p);
        const bool turned = c.yaw != 0;
        EXPECT_NEAR(hi.x - lo.x, 10 * (turned ? c.scale.z : c.scale.x), 1e-3f);
        EXPECT_NEAR(hi.z - lo.z, 10 * (turned ? c.scale.x : c.scale.z), 1e-3f);
        EXPECT_NEAR(lo.x + hi.x, 0, 1e-3f);
        EXPECT_NEAR(lo.z + hi.z, 40, 1e-3f);
        EXPECT_EQ(lo.y, hi.y);
        for (uint32_t k = 0; k < p.vertexCount; ++k) EXPECT_NEAR(geometry->Vertices()[p.firstVertex + k].ny, 1, 1e-5f);
    }
}

TEST_F(StaticGeometryTest, ColoursSwitchingOffAndMovesReachTheBuffer) {
    MeshRenderer* window = Add(MeshShape::Box, {0, 0, 20}, 1, nullptr, {0.2f, 0.3f, 0.4f, 1});
    MeshRenderer* wall = Add(MeshShape::Box, {3, 0, 20});
    Frame();
    const uint64_t generation = geometry->Generation();

    window->color = {2.5f, 2, 1, 1};  // lit at night: above 1
    Frame();
    const auto& p = PartOf(window);
    EXPECT_EQ(geometry->Vertices()[p.firstVertex].r, 2.5f);
    EXPECT_LE(backend.from, p.firstVertex);
    EXPECT_GE(backend.to, p.firstVertex + p.vertexCount);
    EXPECT_LT(backend.to - backend.from, geometry->Vertices().size()) << "not the wall's share";
    EXPECT_EQ(geometry->Generation(), generation) << "a colour is sent again, not the whole city";

    window->SetEnabled(false);
    Frame();
    auto [lo, hi] = Extent(PartOf(window));
    EXPECT_EQ(lo, hi) << "switched off: nothing left to fill";
    window->SetEnabled(true);
    Frame();
    auto [lo2, hi2] = Extent(PartOf(window));
    EXPECT_NEAR(hi2.x - lo2.x, 1, 1e-4f);

    // Moved after all: put where it now is within a few frames.
    wall->transform().SetLocalPosition({3, 5, 20});
    for (int i = 0; i < 20; ++i) Frame();
    auto [wlo, whi] = Extent(PartOf(wall));
    EXPECT_NEAR(wlo.y, 4.5f, 1e-4f);

    // Destroyed: its share collapses and nothing refers to it any more.
    world.Destroy(&wall->gameObject());
    Frame();
    Frame();
    size_t live = 0;
    for (const auto& part : geometry->Parts()) live += part.renderer != nullptr;
    EXPECT_EQ(live, 1u);
    Frame();
}

TEST_F(StaticGeometryTest, TheRootGoingFirstLeavesItsRenderersDrawnOneByOne) {
    MeshRenderer* box = Add(MeshShape::Box, {0, 0, 20});
    Frame();
    ASSERT_TRUE(box->Merged());
    box->gameObject().SetParent(world.CreateObject("loose"));
    world.Destroy(root);
    Frame();
    Frame();
    EXPECT_FALSE(box->Merged());
    EXPECT_EQ(backend.lastScene.instances[size_t(MeshShape::Box)].size(), 1u);
}

// Cells wholly behind a big wall near the eye are not drawn; what shows past its edges, over it
// or in front of it is, and a wall switched off hides nothing.
TEST_F(StaticGeometryTest, CellsBehindANearWallAreLeftOutWhatShowsPastItIsDrawn) {
    camera->transform().SetLocalPosition({0, 2, 0});
    MeshRenderer* wall = AddBox({0, 5, 30}, {40, 10, 2});  // x -20..20, up to 10 m, 30 m ahead
    struct Case {
        const char* what;
        Vec3 at;
        bool drawn;
    } cases[] = {
        {"behind it", {0, 3, 60}, false},
        {"behind it and far", {-10, 1, 150}, false},
        {"over it", {0, 40, 80}, true},
        {"past its end", {50, 3, 60}, true},
        {"in front of it", {8, 3, 12}, true},
    };
    std::vector<MeshRenderer*> boxes;
    for (const Case& c : cases) boxes.push_back(Add(MeshShape::Box, c.at));
    Frame();
    auto drawn = DrawnParts(View(0));
    EXPECT_TRUE(drawn.count(wall)) << "the wall itself";
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(drawn.count(boxes[i]) == 1, cases[i].drawn) << cases[i].what;

    // Standing right beside it, its near end behind the eye: still hides what is behind it.
    camera->transform().SetLocalPosition({0, 2, 25});
    camera->transform().SetLocalRotation(Quat::Euler(0, 30, 0));  // looking along it, a little across
    drawn = DrawnParts(View(0));
    EXPECT_TRUE(drawn.count(wall));
    EXPECT_FALSE(drawn.count(boxes[0])) << "behind it, seen past its near end";
    camera->transform().SetLocalPosition({0, 2, 0});
    camera->transform().SetLocalRotation(Quat{});

    wall->SetEnabled(false);
    Frame();
    drawn = DrawnParts(View(0));
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_TRUE(drawn.count(boxes[i])) << "no wall: " << cases[i].what;
}

// Whatever is left out is really hidden: from many eyes among random walls, every corner of every
// part not drawn is off the screen or has a drawn wall between it and the eye.
TEST_F(StaticGeometryTest, NothingLeftOutForAWallCouldHaveShown) {
    std::mt19937 rng(7);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    struct Box {
        Vec3 lo, hi;
    };
    std::vector<Box> walls;
    std::vector<MeshRenderer*> wallParts, small;
    for (int i = 0; i < 40; ++i) {
        Vec3 size{uniform(6, 30), uniform(5, 40), uniform(2, 8)};
        if (i % 2) std::swap(size.x, size.z);
        Vec3 at{uniform(-120, 120), size.y / 2, uniform(-120, 120)};
        walls.push_back({at - size * 0.5f, at + size * 0.5f});
        wallParts.push_back(AddBox(at, size));
    }
    auto inWall = [&](Vec3 p, float margin) {
        for (const Box& b : walls)
            if (p.x > b.lo.x - margin && p.x < b.hi.x + margin && p.y > b.lo.y - margin && p.y < b.hi.y + margin &&
                p.z > b.lo.z - margin && p.z < b.hi.z + margin)
                return true;
        return false;
    };
    while (small.size() < 300) {
        Vec3 at{uniform(-130, 130), uniform(0.5f, 30), uniform(-130, 130)};
        if (!inWall(at, 1.5f)) small.push_back(Add(MeshShape::Box, at));
    }
    Frame();
    // Whether the segment from the eye to p passes through a wall (slabs).
    auto blocked = [&](Vec3 eye, Vec3 p, const Box& b) {
        float t0 = 0, t1 = 0.999f;
        const float o[3] = {eye.x, eye.y, eye.z}, d[3] = {p.x - eye.x, p.y - eye.y, p.z - eye.z};
        const float lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(d[k]) < 1e-9f) {
                if (o[k] < lo[k] || o[k] > hi[k]) return false;
                continue;
            }
            float a = (lo[k] - o[k]) / d[k], c = (hi[k] - o[k]) / d[k];
            if (a > c) std::swap(a, c);
            t0 = std::max(t0, a);
            t1 = std::min(t1, c);
        }
        return t0 < t1;
    };
    size_t leftOut = 0;
    for (int trial = 0; trial < 60; ++trial) {
        Vec3 eye;
        do eye = {uniform(-110, 110), uniform(1, 25), uniform(-110, 110)};
        while (inWall(eye, 0.5f));
        camera->transform().SetLocalPosition(eye);
        camera->transform().SetLocalRotation(Quat::Euler(uniform(-20, 20), uniform(0, 360), 0));
        const RenderView v = View(0);
        const Mat4 vp = v.projection * v.view;
        const auto drawn = DrawnParts(v);
        std::vector<const Box*> drawnWalls;
        for (size_t i = 0; i < walls.size(); ++i)
            if (drawn.count(wallParts[i])) drawnWalls.push_back(&walls[i]);
        for (const MeshRenderer* r : small) {
            if (drawn.count(r)) continue;
            ++leftOut;
            const auto& p = PartOf(r);
            for (uint32_t k = 0; k < p.vertexCount; ++k) {
                const StaticVertex& sv = geometry->Vertices()[p.firstVertex + k];
                const Vec3 corner{sv.px, sv.py, sv.pz};
                const float cx = vp.At(0, 0) * corner.x + vp.At(0, 1) * corner.y + vp.At(0, 2) * corner.z + vp.At(0, 3);
                const float cy = vp.At(1, 0) * corner.x + vp.At(1, 1) * corner.y + vp.At(1, 2) * corner.z + vp.At(1, 3);
                const float cz = vp.At(2, 0) * corner.x + vp.At(2, 1) * corner.y + vp.At(2, 2) * corner.z + vp.At(2, 3);
                const float cw = vp.At(3, 0) * corner.x + vp.At(3, 1) * corner.y + vp.At(3, 2) * corner.z + vp.At(3, 3);
                if (std::fabs(cx) > cw || std::fabs(cy) > cw || std::fabs(cz) > cw) continue;  // off the screen
                bool hidden = false;
                for (const Box* b : drawnWalls) hidden = hidden || blocked(eye, corner, *b);
                ASSERT_TRUE(hidden) << "trial " << trial << ": a corner at " << corner.x << " " << corner.y << " "
                                    << corner.z << " would show";
            }
        }
    }
    EXPECT_GT(leftOut, 1000u) << "the walls hide a good share";
}
