/*
 * Builds and combines the matrices for projections, views and 2-D transforms, without GL calls.
 * The builders start from the identity and overwrite the entries that differ. Projection and view
 * chain as projection * view, because the right factor applies first; `project` then divides the
 * result of `transform` by w.
 */
#include "engine/render/Mat4.h"

#include <cmath>

namespace engine {
namespace {

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 normalised(const Vec3& v) {
    const float len = v.length();
    return len > 0 ? v * (1.0f / len) : v;
}

}  // namespace

Mat4 Mat4::fromAffine(const AffineTransform& t, float z) {
    Mat4 r;
    r.m[0] = t.a;
    r.m[1] = t.b;
    r.m[4] = t.c;
    r.m[5] = t.d;
    r.m[12] = t.tx;
    r.m[13] = t.ty;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

// Opposite bounds must differ, or the divisions fail. For left 0 and right 480, x = 480 gives 480
// * 2/480 - 1 = 1 and x = 0 gives -1.
Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
    Mat4 r;
    r.m[0] = 2 / (right - left);
    r.m[5] = 2 / (top - bottom);
    r.m[10] = -2 / (zFar - zNear);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovYDegrees * 3.14159265358979323846f / 360.0f);
    Mat4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    // With the -1 below, w becomes -z, the distance in front of the eye. For near 1 and far 3
    // these entries are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) / 3 =
    // 1.
    r.m[11] = -1;
    r.m[14] = 2 * zFar * zNear / (zNear - zFar);
    // The identity left a 1 here, which would add 1 to w.
    r.m[15] = 0;
    return r;
}

Mat4 Mat4::lookAt(const Vec3& eye, const Vec3& center, const Vec3& up) {
    Vec3 forward = normalised(center - eye);
    if (forward.length() == 0) forward = {0, 0, -1};
    Vec3 side = cross(forward, normalised(up));
    // `forward` has unit length, so a tiny cross product means `up` is parallel to it or zero.
    if (side.length() < 1e-6f) {
        // Up along the line of sight: any perpendicular will do; keep y up where possible.
        side = cross(forward, std::fabs(forward.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
    }
    side = normalised(side);
    const Vec3 trueUp = cross(side, forward);
    Mat4 r;
    r.m[0] = side.x;
    r.m[4] = side.y;
    r.m[8] = side.z;
    r.m[1] = trueUp.x;
    r.m[5] = trueUp.y;
    r.m[9] = trueUp.z;
    r.m[2] = -forward.x;
    r.m[6] = -forward.y;
    r.m[10] = -forward.z;
    r.m[12] = -dot(side, eye);
    r.m[13] = -dot(trueUp, eye);
    r.m[14] = dot(forward, eye);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

void Mat4::transform(float x, float y, float z, float out[4]) const {
    for (int row = 0; row < 4; ++row) out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}

Vec3 Mat4::project(const Vec3& p) const {
    float v[4];
    transform(p.x, p.y, p.z, v);
    // A point in the eye's plane has no finite projection.
    if (v[3] == 0) return {0, 0, 0};
    return {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
}

}  // namespace engine
