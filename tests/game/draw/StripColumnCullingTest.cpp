/*
 * Checks which slice of a long triangle strip has to be drawn for a given view. The strips hold
 * two vertices per column, upper then lower, and triangle i uses vertices i, i + 1 and i + 2.
 * `band` builds such a strip, `extentOf` measures it, `viewFrom` makes the matrix, and
 * `visibleStripColumns` turns these into a first vertex and a count. On many views the answer is
 * held against `mayShow`, a slow test of single triangles. The last test covers the flag and
 * extent that `StripVertexArray` keeps while vertices are appended.
 */
#include "game/draw/StripColumnCulling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "game/draw/StripVertexArray.h"

namespace {

constexpr float kFieldOfView = 60;
constexpr float kAspect = 16.0f / 9;

// The product applies from right to left: `lookAt` brings the world into camera space, then
// `perspective` makes clip coordinates, so the factors cannot be swapped. An eye straight above or
// below its centre would line up with the fixed up vector and leave the view without a right
// direction.
engine::Mat4 viewFrom(const engine::Vec3& eye, const engine::Vec3& center) {
    return engine::Mat4::perspective(kFieldOfView, kAspect, 100, 17050) * engine::Mat4::lookAt(eye, center, {0, 1, 0});
}

/// A track-like band: one column every `step` in x, its upper vertex on a bumpy surface and its
/// lower one `depth` below, between depths 0 and -50.
std::vector<StripVertex> band(unsigned columns, float step, float depth, std::mt19937& random) {
    std::uniform_real_distribution<float> bump(-400, 400);
    std::vector<StripVertex> strip;
    for (unsigned i = 0; i < columns; ++i) {
        // With 3000 columns of 230 the last one stands at 2999 × 230 = 689 770. Multiplying by the
        // index, not adding up steps, keeps rounding errors from piling up along the strip.
        const float x = i * step;
        const float y = bump(random);
        strip.push_back({x, y, 0, {}, 0, 1});
        strip.push_back({x, y - depth, -50, {}, 1, 0});
    }
    return strip;
}

StripVertex at(float x, float y, float z) { return {x, y, z, {}, 0, 0}; }

StripExtent extentOf(const std::vector<StripVertex>& strip) {
    // Starts from the first vertex, so the strip must not be empty.
    StripExtent e{strip[0].y, strip[0].y, strip[0].z, strip[0].z};
    for (const StripVertex& v : strip) {
        e.minY = std::min(e.minY, v.y);
        e.maxY = std::max(e.maxY, v.y);
        e.minZ = std::min(e.minZ, v.z);
        e.maxZ = std::max(e.maxZ, v.z);
    }
    return e;
}

/// False only when all three corners are beyond one of the four side planes of the clip volume.
bool mayShow(const engine::Mat4& mvp, const StripVertex& a, const StripVertex& b, const StripVertex& c) {
    // Clip coordinates are x, y, z and w. A point lies between the side planes when x and y are
    // within -w to w; comparing without dividing by w keeps the test right for corners behind the
    // camera, where w is negative.
    float clip[3][4];
    mvp.transform(a.x, a.y, a.z, clip[0]);
    mvp.transform(b.x, b.y, b.z, clip[1]);
    mvp.transform(c.x, c.y, c.z, clip[2]);
    for (int axis = 0; axis < 2; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            bool allOut = true;
            // Sign 1 tests the left or bottom plane and sign -1 the right or top one. With x = -5
            // and w = 3, -5 + 3 = -2 is out on the left, while 5 + 3 = 8 is within the right
            // plane.
            for (const auto& p : clip) allOut = allOut && sign * p[axis] + p[3] < 0;
            if (allOut) return false;
        }
    }
    return true;
}

TEST(StripColumnCullingTest, EveryTriangleThatMayShowIsDrawnAndMostOfALongTrackIsNot) {
    // The seed fixes the generator's sequence, but the standard leaves the distributions'
    // arithmetic to each library, so a failing view may not come back under another one.
    std::mt19937 random(7);
    const std::vector<StripVertex> strip = band(3000, 230, 500, random);
    const StripExtent extent = extentOf(strip);
    // Eyes range 20 000 beyond both ends of the track, so views that see an end or no track at all
    // are covered too.
    std::uniform_real_distribution<float> along(-20000, 3000 * 230 + 20000), height(-3000, 3000), distance(2000, 6100),
        lookAhead(-1500, 1500);
    for (int view = 0; view < 300; ++view) {
        SCOPED_TRACE(view);
        const float x = along(random), y = height(random), z = distance(random);
        const engine::Mat4 mvp = viewFrom({x, y, z}, {x + lookAhead(random), y - 500, -500});
        const StripVertexRange range =
            visibleStripColumns(strip.data(), static_cast<unsigned>(strip.size()), extent, mvp);
        ASSERT_EQ(range.first % 2, 0u) << "a strip drawn from an odd vertex would turn its triangles over";
        ASSERT_LE(range.first + range.count, strip.size());
        for (unsigned i = 0; i + 2 < strip.size(); ++i) {
            // The check is one-sided: an unseen triangle inside the range is allowed, a possibly
            // visible one outside it is not.
            if (!mayShow(mvp, strip[i], strip[i + 1], strip[i + 2])) continue;
            ASSERT_GE(i, range.first) << "triangle " << i << " may show but is left out";
            ASSERT_LE(i + 3, range.first + range.count) << "triangle " << i << " may show but is left out";
        }
        // The view spans at most about 15 000 units of a track 690 000 long.
        EXPECT_LT(range.count, 400u);
    }
}

TEST(StripColumnCullingTest, ALongSegmentAcrossTheWholeViewIsStillDrawn) {
    // The first two columns are off screen on opposite sides, yet the segment between them fills
    // the view. Dropping each column that is itself out of view would lose it. The third column,
    // at 95000, may be left out or kept.
    const std::vector<StripVertex> strip = {{-90000, 0, 0, {}, 0, 1}, {-90000, -500, -50, {}, 1, 0},
                                            {90000, 0, 0, {}, 0, 1},  {90000, -500, -50, {}, 1, 0},
                                            {95000, 0, 0, {}, 0, 1},  {95000, -500, -50, {}, 1, 0}};
    const StripVertexRange range = visibleStripColumns(strip.data(), static_cast<unsigned>(strip.size()),
                                                       extentOf(strip), viewFrom({0, 0, 3000}, {0, 0, 0}));
    EXPECT_EQ(range.first, 0u);
    EXPECT_GE(range.count, 4u) << "the two columns either side of the view make the visible triangles";
}

TEST(StripColumnCullingTest, NothingInViewDrawsNothingAndATurnedViewDrawsEverything) {
    std::mt19937 random(3);
    // This band runs from x = 0 to 99 × 200 = 19 800, so eyes at -50000 and 90000 have it wholly
    // to one side.
    const std::vector<StripVertex> strip = band(100, 200, 500, random);
    const StripExtent extent = extentOf(strip);
    const auto count = static_cast<unsigned>(strip.size());
    EXPECT_EQ(visibleStripColumns(strip.data(), count, extent, viewFrom({-50000, 0, 3000}, {-50000, 0, 0})).count, 0u);
    EXPECT_EQ(visibleStripColumns(strip.data(), count, extent, viewFrom({90000, 0, 3000}, {90000, 0, 0})).count, 0u);
    // Seen from behind, x runs from right to left on screen: no prefix of columns is off to one side.
    const StripVertexRange behind =
        visibleStripColumns(strip.data(), count, extent, viewFrom({10000, 0, -3000}, {10000, 0, 0}));
    EXPECT_EQ(behind.first, 0u);
    EXPECT_EQ(behind.count, count);
}

TEST(StripColumnCullingTest, TheArrayCullsOnlyColumnsThatStayInXOrderWithFiniteCoordinates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<StripVertex> vertices;
        bool inOrder;
    };
    // Order is judged from column to column, for upper and lower vertices alike. Equal x is
    // allowed, as with 10 after 10, and so is a slanted column such as 10 above 12. In the third
    // case the upper vertices rise from 0 to 10, but the lower ones fall from 20 to 10.
    const Case cases[] = {
        {"rising x", {at(0, 0, 0), at(0, -5, -50), at(10, 3, 0), at(10, -2, -50), at(10, 1, 0), at(12, -4, -50)}, true},
        {"a column starting further left",
         {at(0, 0, 0), at(0, -5, -50), at(10, 3, 0), at(10, -2, -50), at(9, 1, 0), at(12, -4, -50)},
         false},
        {"a column ending further left", {at(0, 0, 0), at(20, -5, -50), at(10, 3, 0), at(10, -2, -50)}, false},
        {"not a number", {at(0, 0, 0), at(0, -5, -50), at(10, nan, 0), at(10, -2, -50)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StripVertexArray array;
        array.ensureCapacity(static_cast<unsigned>(c.vertices.size()));
        for (const StripVertex& v : c.vertices) array.append(v);
        EXPECT_EQ(array.getColumnsInXOrder(), c.inOrder);
        if (c.inOrder) {
            EXPECT_EQ(array.getExtent().minY, -5);
            EXPECT_EQ(array.getExtent().maxY, 3);
            EXPECT_EQ(array.getExtent().minZ, -50);
            EXPECT_EQ(array.getExtent().maxZ, 0);
        }
        // After the cases that lost their order, this shows that the flag does not outlive the
        // vertices that caused it.
        array.clear();
        EXPECT_TRUE(array.getColumnsInXOrder()) << "an emptied strip starts again";
    }
}

}  // namespace
