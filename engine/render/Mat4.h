#pragma once

#include "engine/base/Geometry.h"

namespace engine {

/// A 4 x 4 matrix in column-major order (m[column * 4 + row]), the layout GL uniforms take.
/// Points are column vectors: `a * b` applies b first.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    /// A 2-D affine transform with `z` as the depth of every point.
    static Mat4 fromAffine(const AffineTransform& t, float z);
    static Mat4 translation(float x, float y, float z);
    /// Orthographic projection of the box [left, right] x [bottom, top] x [-zNear, -zFar] (GL convention).
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    /// Perspective projection; `fovYDegrees` is the full vertical field of view, `aspect` width / height.
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    /// View from `eye` towards `center` with `up` pointing up. A degenerate view (eye on centre, or
    /// up along the line of sight) falls back to looking down -z with y up.
    static Mat4 lookAt(const Vec3& eye, const Vec3& center, const Vec3& up);

    Mat4 operator*(const Mat4& o) const;
    /// The point after the transform, before the perspective division: (x, y, z, w).
    void transform(float x, float y, float z, float out[4]) const;
    /// Where a point lands in normalised device coordinates (after the division by w).
    Vec3 project(const Vec3& p) const;
};

}  // namespace engine
