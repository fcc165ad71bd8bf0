#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/math.h"

namespace engine {
namespace {

// Detail of the round shapes: segments around, rings pole to pole (even, for the capsule).
struct Detail {
    int segments;
    int rings;
};
constexpr Detail kDetail[kMeshLods] = {{12, 6}, {8, 4}, {6, 2}};

class Builder {
public:
    uint16_t Vertex(Vec3 p, Vec3 n) {
        n = n.Normalized();
        mesh.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
        return uint16_t(mesh.vertices.size() - 1);
    }
    // Winds each triangle so that its face points the way its vertex normals do.
    void Triangle(uint16_t a, uint16_t b, uint16_t c) {
        if (Dot(Cross(P(b) - P(a), P(c) - P(a)), N(a) + N(b) + N(c)) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {  // a b c d around the edge
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat face with its own vertices (hard edges between faces).
    void Face(Vec3 centre, Vec3 u, Vec3 v) {
        Vec3 n = Cross(u, v);
        Quad(Vertex(centre - u - v, n), Vertex(centre + u - v, n), Vertex(centre + u + v, n),
             Vertex(centre - u + v, n));
    }
    MeshData mesh;

private:
    Vec3 P(uint16_t i) const { auto& v = mesh.vertices[i]; return {v.px, v.py, v.pz}; }
    Vec3 N(uint16_t i) const { auto& v = mesh.vertices[i]; return {v.nx, v.ny, v.nz}; }
};

MeshData MakeBox() {
    Builder b;
    const float h = 0.5f;
    b.Face({h, 0, 0}, {0, 0, -h}, {0, h, 0});
    b.Face({-h, 0, 0}, {0, 0, h}, {0, h, 0});
    b.Face({0, h, 0}, {h, 0, 0}, {0, 0, -h});
    b.Face({0, -h, 0}, {h, 0, 0}, {0, 0, h});
    b.Face({0, 0, h}, {h, 0, 0}, {0, h, 0});
    b.Face({0, 0, -h}, {-h, 0, 0}, {0, h, 0});
    return std::move(b.mesh);
}

// A grid rather than one quad: fog and light are worked out per vertex.
MeshData MakePlane(int cellsX, int cellsZ) {
    Builder b;
    const float stepX = 10.f / float(cellsX), stepZ = 10.f / float(cellsZ);
    std::vector<uint16_t> grid;
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x) grid.push_back(b.Vertex({-5 + x * stepX, 0, -5 + z * stepZ}, Vec3::Up()));
    auto at = [&](int x, int z) { return grid[size_t(z) * size_t(cellsX + 1) + size_t(x)]; };
    for (int z = 0; z < cellsZ; ++z)
        for (int x = 0; x < cellsX; ++x) b.Quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
    return std::move(b.mesh);
}

using RingIndices = std::vector<uint16_t>;  // a closed loop of vertices

Vec3 Around(int i, int segments, float radius, float y) {
    float a = 2 * kPi * float(i) / float(segments);
    return {std::cos(a) * radius, y, std::sin(a) * radius};
}

// A ring of side vertices at height y; normalY tilts the outward normals up or down.
RingIndices Ring(Builder& b, int segments, float radius, float y, float normalY) {
    RingIndices r(static_cast<size_t>(segments));
    float side = std::sqrt(std::max(0.f, 1 - normalY * normalY));
    for (int i = 0; i < segments; ++i) {
        Vec3 p = Around(i, segments, radius, y);
        r[i] = b.Vertex(p, Vec3{p.x, 0, p.z}.Normalized() * side + Vec3{0, normalY, 0});
    }
    return r;
}

void Stitch(Builder& b, const RingIndices& lo, const RingIndices& hi) {
    for (size_t i = 0, n = lo.size(); i < n; ++i) b.Quad(lo[i], lo[(i + 1) % n], hi[(i + 1) % n], hi[i]);
}

void Fan(Builder& b, uint16_t centre, const RingIndices& rim) {
    for (size_t i = 0, n = rim.size(); i < n; ++i) b.Triangle(centre, rim[i], rim[(i + 1) % n]);
}

void Cap(Builder& b, int segments, float radius, float y, float facing) {
    uint16_t centre = b.Vertex({0, y, 0}, {0, facing, 0});
    RingIndices rim(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) rim[i] = b.Vertex(Around(i, segments, radius, y), {0, facing, 0});
    Fan(b, centre, rim);
}

MeshData MakeCylinder(Detail d) {
    Builder b;
    Stitch(b, Ring(b, d.segments, 0.5f, -1, 0), Ring(b, d.segments, 0.5f, 1, 0));
    Cap(b, d.segments, 0.5f, 1, 1);
    Cap(b, d.segments, 0.5f, -1, -1);
    return std::move(b.mesh);
}

// Sphere rings from the south pole up; `stretch` splits the sphere at the equator (capsule).
MeshData MakeRounded(Detail d, float radius, float stretch) {
    Builder b;
    const int rings = d.rings, segs = d.segments;
    uint16_t south = b.Vertex({0, -radius - stretch, 0}, {0, -1, 0});
    RingIndices prev;
    auto join = [&](const RingIndices& cur) {
        if (prev.empty()) Fan(b, south, cur);
        else Stitch(b, prev, cur);
        prev = cur;
    };
    for (int ring = 1; ring < rings; ++ring) {
        float lat = -kPi / 2 + kPi * float(ring) / float(rings);
        float y = std::sin(lat) * radius, r = std::cos(lat) * radius;
        if (ring == rings / 2 && stretch > 0) {
            // The equator is doubled: the straight middle of a capsule.
            join(Ring(b, segs, r, y - stretch, 0));
            join(Ring(b, segs, r, y + stretch, 0));
            continue;
        }
        float shift = ring < rings / 2 ? -stretch : (ring > rings / 2 ? stretch : 0);
        join(Ring(b, segs, r, y + shift, std::sin(lat)));
    }
    Fan(b, b.Vertex({0, radius + stretch, 0}, {0, 1, 0}), prev);
    return std::move(b.mesh);
}

// A geodesic sphere: the icosahedron with a vertex at each pole, each face split into four
// `splits` times, every vertex pushed out onto the sphere. Its triangles are all about the same
// size: no slivers round the poles, which a software rasteriser pays for as for big ones.
MeshData MakeGeodesic(int splits, float radius) {
    std::vector<Vec3> points;
    std::vector<std::array<uint16_t, 3>> faces;
    // The rings turned so that the first split puts equator vertices on the x axis.
    const float lat = std::atan(0.5f), turn = -kPi / 10;
    points.push_back({0, -1, 0});
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 5; ++i) {
            const float a = 2 * kPi * (float(i) + 0.5f * float(ring)) / 5 + turn;
            points.push_back({std::cos(lat) * std::cos(a), ring ? std::sin(lat) : -std::sin(lat), std::cos(lat) * std::sin(a)});
        }
    points.push_back({0, 1, 0});
    for (int i = 0; i < 5; ++i) {
        const uint16_t lo = uint16_t(1 + i), loNext = uint16_t(1 + (i + 1) % 5);
        const uint16_t hi = uint16_t(6 + i), hiNext = uint16_t(6 + (i + 1) % 5);
        faces.push_back({0, lo, loNext});
        faces.push_back({lo, hi, loNext});
        faces.push_back({loNext, hi, hiNext});
        faces.push_back({hi, 11, hiNext});
    }
    for (int k = 0; k < splits; ++k) {
        std::vector<std::array<uint16_t, 3>> finer;
        std::vector<std::pair<uint32_t, uint16_t>> made;  // an edge's ends (low, high) and its middle
        auto middle = [&](uint16_t a, uint16_t b) {
            const uint32_t edge = uint32_t(std::min(a, b)) << 16 | std::max(a, b);
            for (auto [e, m] : made)
                if (e == edge) return m;
            points.push_back((points[a] + points[b]).Normalized());
            made.push_back({edge, uint16_t(points.size() - 1)});
            return made.back().second;
        };
        for (auto [a, b, c] : faces) {
            const uint16_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            finer.push_back({a, ab, ca});
            finer.push_back({ab, b, bc});
            finer.push_back({ca, bc, c});
            finer.push_back({ab, bc, ca});
        }
        faces = std::move(finer);
    }
    Builder b;
    for (Vec3 p : points) b.Vertex(p * radius, p);
    for (auto [x, y, z] : faces) b.Triangle(x, y, z);
    return std::move(b.mesh);
}

}  // namespace

const MeshData& BuiltinMesh(MeshShape shape, int lod) {
    auto make = [](int l) {
        // Up close a sphere is the icosahedron split once: 80 even triangles, as round an
        // outline as 12 segments by 6 rings make with 120.
        return std::array<MeshData, kMeshShapeCount>{MakeBox(), MakePlane(kPlaneCells, kPlaneCells), MakeRounded(kDetail[l], 0.5f, 0.5f),
                                                     MakeCylinder(kDetail[l]), l == 0 ? MakeGeodesic(1, 0.5f) : MakeRounded(kDetail[l], 0.5f, 0)};
    };
    static const std::array<std::array<MeshData, kMeshShapeCount>, kMeshLods> meshes = {make(0), make(1), make(2)};
    return meshes[size_t(std::clamp(lod, 0, kMeshLods - 1))][size_t(shape)];
}

const MeshData& PlaneGrid(int cellsX, int cellsZ) {
    static const std::vector<MeshData> grids = [] {
        std::vector<MeshData> all;
        for (int z = 1; z <= kPlaneCells; ++z)
            for (int x = 1; x <= kPlaneCells; ++x) all.push_back(MakePlane(x, z));
        return all;
    }();
    const int x = std::clamp(cellsX, 1, kPlaneCells), z = std::clamp(cellsZ, 1, kPlaneCells);
    return grids[size_t((z - 1) * kPlaneCells + (x - 1))];
}

float MeshBoundingRadius(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box: return 0.8661f;       // half the cube's diagonal
        case MeshShape::Plane: return 7.0711f;     // half the 10x10 diagonal
        case MeshShape::Capsule: return 1.f;
        case MeshShape::Cylinder: return 1.1181f;  // rim of a cap
        case MeshShape::Sphere: return 0.5f;
    }
    return 1.f;
}

const char* MeshShapeName(MeshShape shape) {
    static const char* names[] = {"Box", "Plane", "Capsule", "Cylinder", "Sphere"};
    return names[int(shape)];
}

}  // namespace engine
