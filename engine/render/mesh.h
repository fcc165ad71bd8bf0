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
// The plane as a grid of cellsX x cellsZ quads (1..kPlaneCells each way, clamped); the built-in
// plane is the finest. A coarser grid suits a small or narrow plane: the same square, fewer
// triangles where per-vertex fog has nothing to vary over.
constexpr int kPlaneCells = 8;
const MeshData& PlaneGrid(int cellsX, int cellsZ);
// Radius of the sphere about the origin that holds the shape (culling).
float MeshBoundingRadius(MeshShape shape);
const char* MeshShapeName(MeshShape shape);

}  // namespace engine
