#include "engine/render/view_batches.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Plane = FrustumPlane;

}  // namespace

// The six clip planes of a view-projection matrix (rows combined, as usual).
std::array<FrustumPlane, 6> FrustumPlanes(const Mat4& vp) {
    auto row = [&](int r) { return std::array<float, 4>{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
    auto w = row(3);
    std::array<Plane, 6> planes;
    int k = 0;
    for (int r = 0; r < 3; ++r)
        for (float sign : {1.f, -1.f}) {
            auto v = row(r);
            float a = w[0] + sign * v[0], b = w[1] + sign * v[1], c = w[2] + sign * v[2], d = w[3] + sign * v[3];
            float len = std::sqrt(a * a + b * b + c * c);
            if (len < 1e-12f) len = 1;
            planes[k++] = {a / len, b / len, c / len, d / len};
        }
    return planes;
}

namespace {

struct Keyed {
    float depth;
    const MeshInstance* instance;
};

// Room for twice `n` once `n` no longer fits: renderers switched on later (a jetpack's parts)
// mostly find it made.
template <class V>
void MakeRoom(V& v, size_t n) {
    if (v.capacity() < n) v.reserve(std::max(n * 2, v.capacity() * 2));
}

}  // namespace

float FullyFoggedBeyond(const SceneLighting& l) {
    constexpr float kInfinite = 1e30f;
    if (!l.fog) return kInfinite;
    // Visibility under 1/512 is below what an 8-bit colour shows.
    constexpr float kLn512 = 6.2383246f;
    switch (l.fogMode) {
        case FogMode::Linear: return l.fogEnd > 0 ? l.fogEnd : kInfinite;
        case FogMode::Exponential: return l.fogDensity > 0 ? kLn512 / l.fogDensity : kInfinite;
        case FogMode::ExponentialSquared: return l.fogDensity > 0 ? std::sqrt(kLn512) / l.fogDensity : kInfinite;
    }
    return kInfinite;
}

size_t ViewBatches::Count() const {
    size_t n = 0;
    for (auto& l : lists) n += l.size();
    return n;
}

void BuildViewBatches(const SceneFrame& scene, const RenderView& view, ViewBatches& out) {
    for (auto& l : out.lists) l.clear();
    const Mat4 vp = view.projection * view.view;
    const auto planes = FrustumPlanes(vp);
    // Pixels per world unit at depth 1 (perspective) or anywhere (orthographic: w stays 1).
    const float pixelsPerUnit = view.projection.At(1, 1) * view.pixelRect.height * 0.5f;
    static thread_local std::array<std::vector<Keyed>, kMeshLods> keyed;
    // Past this distance the fog has taken everything: what lies wholly beyond is not drawn.
    const float fogged = FullyFoggedBeyond(scene.lighting);
    const Vec3 eye = view.position;
    for (int s = 0; s < kMeshShapeCount; ++s) {
        const MeshShape shape = MeshShape(s);
        const float shapeRadius = MeshBoundingRadius(shape);
        const bool hasCoarse = shape != MeshShape::Box && shape != MeshShape::Plane;
        // Room for every instance of the shape at each detail level it has: a view's lists grow
        // only when the scene gains renderers, never as the camera turns to see more of them.
        const size_t most = scene.instances[s].size();
        for (auto& k : keyed) k.clear();
        for (int lod = 0; lod < (hasCoarse ? kMeshLods : 1); ++lod) {
            MakeRoom(keyed[size_t(lod)], most);
            MakeRoom(out.List(shape, lod), most);
        }
        for (const MeshInstance& inst : scene.instances[s]) {
            const float* m = inst.model;
            float sx = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
            float sy = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
            float sz = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
            float radius = shapeRadius * std::sqrt(std::max({sx, sy, sz}));
            float cx = m[12], cy = m[13], cz = m[14];
            bool inside = true;
            for (const Plane& p : planes)
                if (p.a * cx + p.b * cy + p.c * cz + p.d < -radius) {
                    inside = false;
                    break;
                }
            if (!inside) continue;
            float ex = cx - eye.x, ey = cy - eye.y, ez = cz - eye.z;
            float far = fogged + radius;
            if (ex * ex + ey * ey + ez * ez > far * far) continue;
            float w = vp.At(3, 0) * cx + vp.At(3, 1) * cy + vp.At(3, 2) * cz + vp.At(3, 3);
            float ahead = view.view.At(2, 0) * cx + view.view.At(2, 1) * cy + view.view.At(2, 2) * cz + view.view.At(2, 3);
            const float perUnit = pixelsPerUnit / std::max(w, 1e-3f);
            if (2 * radius * perUnit < view.smallObjectCullPixels) continue;
            // The detail a round shape needs follows its round outline: a cylinder's width (a
            // trunk, a wheel), however long it is; a sphere's largest axis. A capsule keeps the
            // size of its length: at the coarsest level its ends are cones, which show on a limb
            // that is long on screen.
            int lod = 0;
            if (hasCoarse) {
                const float across = shape == MeshShape::Cylinder ? std::sqrt(std::max(sx, sz)) * perUnit : 2 * radius * perUnit;
                lod = across < kLod2BelowPixels ? 2 : across < kLod1BelowPixels ? 1 : 0;
            }
            keyed[lod].push_back({ahead, &inst});
        }
        for (int lod = 0; lod < kMeshLods; ++lod) {
            auto& k = keyed[lod];
            std::sort(k.begin(), k.end(), [](const Keyed& a, const Keyed& b) { return a.depth < b.depth; });
            auto& list = out.List(shape, lod);
            for (const Keyed& e : k) list.push_back(*e.instance);
        }
    }
}

}  // namespace engine
