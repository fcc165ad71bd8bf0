#include <gtest/gtest.h>

#include <map>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

using namespace engine;

namespace {
Vec3 Pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }
Vec3 Normal(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }
}  // namespace

TEST(Render, BuiltinMeshesWindClockwiseFromOutsideWithOutwardNormals) {
    // Back-face culling keeps the faces whose Cross(b - a, c - a) points at the viewer's side;
    // a face wound the other way would vanish on screen.
    for (int lod = 0; lod < kMeshLods; ++lod)
    for (int s = 0; s < kMeshShapeCount; ++s) {
        const MeshData& m = BuiltinMesh(MeshShape(s), lod);
        SCOPED_TRACE(std::string(MeshShapeName(MeshShape(s))) + " detail " + std::to_string(lod));
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NEAR(Normal(v).Length(), 1, 1e-4f);
            // Outward: away from the shape's axis (every shape is convex about its centre line).
            Vec3 p = Pos(v);
            Vec3 fromAxis = MeshShape(s) == MeshShape::Plane ? Vec3{0, 1, 0} : p;
            if (MeshShape(s) == MeshShape::Capsule) fromAxis.y -= std::clamp(p.y, -0.5f, 0.5f);
            EXPECT_GE(Dot(Normal(v), fromAxis), -1e-4f);
        }
        int faces = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                             &c = m.vertices[m.indices[t + 2]];
            Vec3 face = Cross(Pos(b) - Pos(a), Pos(c) - Pos(a));
            if (face.Length() < 1e-7f) continue;  // sliver at a pole
            ++faces;
            EXPECT_GT(Dot(face, Normal(a) + Normal(b) + Normal(c)), 0) << "triangle " << t / 3;
        }
        EXPECT_GT(faces, 0);
        // Every vertex is inside the radius the culling uses.
        for (const MeshVertex& v : m.vertices) EXPECT_LE(Pos(v).Length(), MeshBoundingRadius(MeshShape(s)) + 1e-4f);
    }
}

TEST(Render, BuiltinMeshesHaveTheUsualPrimitiveSizes) {
    struct Case {
        MeshShape shape;
        Vec3 size;
    };
    const Case cases[] = {{MeshShape::Box, {1, 1, 1}},       {MeshShape::Plane, {10, 0, 10}},
                          {MeshShape::Capsule, {1, 2, 1}},   {MeshShape::Cylinder, {1, 2, 1}},
                          {MeshShape::Sphere, {1, 1, 1}}};
    for (const Case& c : cases) {
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : BuiltinMesh(c.shape).vertices) {
            lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
            hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
        }
        Vec3 size = hi - lo, centre = (hi + lo) * 0.5f;
        SCOPED_TRACE(MeshShapeName(c.shape));
        EXPECT_NEAR(size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        // Round shapes reach their full radius where a vertex lies (on x), and fall a little
        // short between vertices: the close sphere's widest on z is 0.95 of it.
        EXPECT_NEAR(size.z, c.size.z, 0.05f);
        EXPECT_NEAR(centre.x, 0, 1e-2f);
        EXPECT_NEAR(centre.y, 0, 1e-4f);
    }
}

TEST(Render, EveryPlaneGridCoversTheSameSquareFacingUpWithoutGapsOrOverlaps) {
    // The coarse grids stand in for the plane where it is small: any hole or doubled triangle
    // would show as a gap in the ground or a face the culling drops.
    for (int z = 1; z <= kPlaneCells; ++z)
        for (int x = 1; x <= kPlaneCells; ++x) {
            SCOPED_TRACE(std::to_string(x) + " x " + std::to_string(z));
            const MeshData& m = PlaneGrid(x, z);
            ASSERT_EQ(m.indices.size(), size_t(6 * x * z));
            float area = 0;
            Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                Vec3 a = Pos(m.vertices[m.indices[t]]), b = Pos(m.vertices[m.indices[t + 1]]),
                     c = Pos(m.vertices[m.indices[t + 2]]);
                Vec3 face = Cross(b - a, c - a);
                EXPECT_GT(face.y, 0) << "faces up, wound as the built-in plane";
                area += face.Length() / 2;
                for (Vec3 p : {a, b, c}) {
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                }
            }
            EXPECT_NEAR(area, 100, 1e-3f);
            EXPECT_EQ(lo, (Vec3{-5, 0, -5}));
            EXPECT_EQ(hi, (Vec3{5, 0, 5}));
            for (const MeshVertex& v : m.vertices) EXPECT_EQ(Normal(v), (Vec3{0, 1, 0}));
        }
    EXPECT_EQ(&PlaneGrid(kPlaneCells, kPlaneCells).indices, &PlaneGrid(99, 99).indices) << "clamped";
    EXPECT_EQ(PlaneGrid(kPlaneCells, kPlaneCells).indices, BuiltinMesh(MeshShape::Plane).indices);
}

TEST(Render, CloseSphereIsClosedWithEvenTrianglesOnTheSphere) {
    // Split faces must share their new middles: an edge used once is a crack that shows the sky
    // through a tree's crown. Even triangles are the point of it (no slivers round the poles).
    const MeshData& m = BuiltinMesh(MeshShape::Sphere, 0);
    std::map<std::pair<uint16_t, uint16_t>, int> edges;
    float least = 1e9f, most = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            uint16_t a = m.indices[t + size_t(k)], b = m.indices[t + size_t((k + 1) % 3)];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
        Vec3 a = Pos(m.vertices[m.indices[t]]), b = Pos(m.vertices[m.indices[t + 1]]), c = Pos(m.vertices[m.indices[t + 2]]);
        const float area = Cross(b - a, c - a).Length() / 2;
        least = std::min(least, area);
        most = std::max(most, area);
    }
    for (auto& [edge, uses] : edges) EXPECT_EQ(uses, 2) << "edge " << edge.first << "-" << edge.second;
    EXPECT_LT(most / least, 1.5f);
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(Pos(v).Length(), 0.5f, 1e-5f);
}
