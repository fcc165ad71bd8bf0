#pragma once
// The built-in low-poly shapes, generated once. Sizes follow the usual engine primitives:
// Box 1x1x1 and Sphere diameter 1 about the origin; Plane 10x10 on XZ facing +Y;
// Capsule and Cylinder 2 tall (along Y) with radius 0.5.
#include <cstdint>
#include <vector>

namespace engine {

enum class MeshShape { Box, Plane, Capsule, Cylinder, Sphere };
constexpr int kMeshShapeCount = 5;
// Detail levels of the round shapes: 0 up close, 1 a few dozen pixels across, 2 a few pixels
// (boxes and planes are the same at every level).
constexpr int kMeshLods = 3;

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
};

// Triangles wind clockwise seen from the outside (Cross(b - a, c - a) points outward).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

const MeshData& BuiltinMesh(MeshShape shape, int lod = 0);
// Radius of the sphere about the origin that holds the shape (culling).
float MeshBoundingRadius(MeshShape shape);
const char* MeshShapeName(MeshShape shape);

}  // namespace engine
