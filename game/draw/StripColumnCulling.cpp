#include "game/draw/StripColumnCulling.h"

#include <algorithm>

namespace {

/// A plane of the clip volume as a function of the object-space point: a x + b y + c z + d.
struct ClipPlane {
    float a, b, c, d;

    /// The largest (or smallest) value of b y + c z + d over the strip's extent.
    float restMax(const StripExtent& e) const {
        return std::max(b * e.minY, b * e.maxY) + std::max(c * e.minZ, c * e.maxZ) + d;
    }
    float restMin(const StripExtent& e) const {
        return std::min(b * e.minY, b * e.maxY) + std::min(c * e.minZ, c * e.maxZ) + d;
    }
};

/// Row `row` of the column-major matrix plus `sign` times its last row: x_clip + w (left plane,
/// inside where >= 0) or x_clip - w (right plane, inside where <= 0).
ClipPlane clipPlane(const engine::Mat4& m, float sign) {
    return {m.m[0] + sign * m.m[3], m.m[4] + sign * m.m[7], m.m[8] + sign * m.m[11], m.m[12] + sign * m.m[15]};
}

float columnMaxX(const StripVertex* v, unsigned column) { return std::max(v[2 * column].x, v[2 * column + 1].x); }
float columnMinX(const StripVertex* v, unsigned column) { return std::min(v[2 * column].x, v[2 * column + 1].x); }

}  // namespace

StripVertexRange visibleStripColumns(const StripVertex* vertices, unsigned vertexCount, const StripExtent& extent,
                                     const engine::Mat4& mvp) {
    const StripVertexRange whole{0, vertexCount};
    const unsigned columns = vertexCount / 2;
    if (!vertices || columns < 3 || vertexCount % 2 != 0) return whole;
    const ClipPlane left = clipPlane(mvp, 1);
    const ClipPlane right = clipPlane(mvp, -1);
    // Only a view in which further right in x is further right on screen makes "left of the view"
    // a prefix of the columns and "right of the view" a suffix.
    if (!(left.a > 0) || !(right.a > 0)) return whole;

    // A column is wholly left of the view when even its rightmost point, at the y and z that bring
    // it furthest right, is outside the left plane; the test only gets harder to pass as x grows.
    const float leftRest = left.restMax(extent);
    const float rightRest = right.restMin(extent);
    auto outLeft = [&](unsigned column) { return left.a * columnMaxX(vertices, column) + leftRest < 0; };
    auto outRight = [&](unsigned column) { return right.a * columnMinX(vertices, column) + rightRest > 0; };

    unsigned lo = 0, hi = columns;  // first column not wholly left of the view
    while (lo < hi) {
        const unsigned mid = lo + (hi - lo) / 2;
        if (outLeft(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    const unsigned firstIn = lo;
    lo = firstIn;
    hi = columns;  // first column wholly right of the view
    while (lo < hi) {
        const unsigned mid = lo + (hi - lo) / 2;
        if (outRight(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    const unsigned firstOutRight = lo;
    // Everything on one side; otherwise the columns either side of the view may be all there is of
    // it (a long segment crossing the whole screen), so one column past each end is drawn as well.
    if (firstIn == columns || firstOutRight == 0) return {0, 0};
    const unsigned start = firstIn > 0 ? firstIn - 1 : 0;
    const unsigned end = std::min(firstOutRight, columns - 1);
    return {2 * start, 2 * (end - start + 1)};
}
