/*
 * Builds and applies the renderer's matrices. Vectors multiply on the right, so in a product the
 * right-hand matrix acts first: projection * view takes a world point to the camera, then to clip
 * space.
 */
#include "engine/render/mat4.h"

namespace engine {

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

void Mat4::Transform(const float in[4], float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = At(row, 0) * in[0] + At(row, 1) * in[1] + At(row, 2) * in[2] + At(row, 3) * in[3];
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    float in[4] = {p.x, p.y, p.z, 1}, out[4];
    Transform(in, out);
    float w = out[3] != 0 ? out[3] : 1e-12f;
    return {out[0] / w, out[1] / w, out[2] / w};
}

// Drops w, so it is right only for matrices whose last row is 0 0 0 1, not for a perspective one.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    float in[4] = {p.x, p.y, p.z, 1}, out[4];
    Transform(in, out);
    return {out[0], out[1], out[2]};
}

Mat4 Mat4::FromArray(const float a[16]) {
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = a[i];
    return r;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) {
    // Inverse of a rigid transform: transpose the rotation, rotate the negated translation.
    Quat inv = rotation.Inverse();
    Vec3 x = inv * Vec3::Right(), y = inv * Vec3::Up(), z = inv * Vec3::Forward();
    Vec3 t = inv * (-position);
    Mat4 r;
    // Written column by column, which leaves the camera's right, up and forward axes in the rows.
    float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    for (int i = 0; i < 16; ++i) r.m[i] = v[i];
    return r;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
    float cot = 1.f / std::tan(fovY * kDeg2Rad * 0.5f);
    Mat4 r;
    r.At(0, 0) = cot / aspect;
    r.At(1, 1) = cot;
    // Depth runs from -1 to 1 after the divide by w, which is z itself. With n = 1 and f = 3 the
    // terms are 2 and -3: z = 1 gives -1 and z = 3 gives 1.
    r.At(2, 2) = (f + n) / (f - n);
    r.At(2, 3) = -2.f * f * n / (f - n);
    r.At(3, 2) = 1;
    r.At(3, 3) = 0;
    return r;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float n, float f) {
    Mat4 r;
    r.At(0, 0) = 1.f / (halfHeight * aspect);
    r.At(1, 1) = 1.f / halfHeight;
    r.At(2, 2) = 2.f / (f - n);
    r.At(2, 3) = -(f + n) / (f - n);
    return r;
}

// With w = 800, x = 0 lands on -1 and x = 800 on 1.
Mat4 Mat4::Ortho2D(float w, float h) {
    Mat4 r;
    r.At(0, 0) = 2.f / w;
    r.At(1, 1) = 2.f / h;
    r.At(2, 2) = -1;
    r.At(0, 3) = -1;
    r.At(1, 3) = -1;
    return r;
}

}  // namespace engine
