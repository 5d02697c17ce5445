/*
 * Checks what the vertex store derives from the points of a track: the evenly spaced ground cover,
 * the world bounds and the ground segments in a Chipmunk space. Some tests get their points from a
 * script through the fixture's builder. Others put points straight into the store and then call
 * `createGroundCoveringArray`, which brings the derived values up to date. The physics space and
 * its registrar have to be set before either of these, as the shapes are handed over during that
 * step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "LevelTestSupport.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "game/physics/ChipmunkAdapter.h"

namespace {

using LevelVerticesTest = LevelBuildTest;

// Sets the points and both counters together, with the counters taken from the member because
// `points` is empty after the move. Cover, bounds and shapes stay as they were until
// `createGroundCoveringArray` is called.
void setTrack(LevelVertices& vertices, std::vector<engine::Point> points) {
    vertices.raceTrackVerts = std::move(points);
    vertices.raceTrackVertCount = static_cast<int>(vertices.raceTrackVerts.size());
    vertices.raceTrackVertArraySize = vertices.raceTrackVertCount;
}

TEST_F(LevelVerticesTest, CreatedWithItsDefaults) {
    // Two slots exist from the start although no point is stored yet, so the array size and the
    // count differ here.
    EXPECT_EQ(vertices->raceTrackVertArraySize, 2);
    EXPECT_EQ(vertices->raceTrackVerts.size(), 2u);
    EXPECT_EQ(vertices->raceTrackVertCount, 0);
    ASSERT_NE(vertices->signs, nullptr);
    EXPECT_EQ(vertices->signs->count(), 0u);
    EXPECT_EQ(vertices->vehicleShadowColor, engine::Color4B(0, 0, 0, 80));
    EXPECT_EQ(vertices->groundCoverVertsCount, 0);
}

TEST_F(LevelVerticesTest, CoverStartsAtTheWallAndFollowsTheGrid) {
    build("point,1000,300\ncrevas,900,50,50\n");
    const engine::Point* cover = vertices->getGroundCoverVerts();
    // Has to stop the test on failure, since the next lines read the first three cover points.
    ASSERT_GE(vertices->getGroundCoverVertsCount(), 3);
    EXPECT_EQ(cover[0], engine::Point(0, 5000));
    EXPECT_EQ(cover[1], engine::Point(0, -20000));
    EXPECT_EQ(cover[2], engine::Point(200, -20000));
    // Every segment is a multiple of 200 long, so cover point m lies at x = 200 (m - 1) ...
    for (int m = 1; m < vertices->getGroundCoverVertsCount(); ++m) ASSERT_FLOAT_EQ(cover[m].x, 200.0f * (m - 1)) << m;
    // ... and reaches up to one step before the last track point, which is no cover point itself.
    EXPECT_FLOAT_EQ(cover[vertices->getGroundCoverVertsCount() - 1].x, lastPoint().x - 200);
}

TEST_F(LevelVerticesTest, LongSegmentsAreResampled) {
    // The wall gives only its start, however high it is. The segment from x = 0 to 1000 is cut by
    // its width and not its slanted length: five steps of 200, each rising 1000 / 5 = 200, so the
    // first new point is (200, -19800). With one point from each of the last two segments this
    // makes 1 + 5 + 1 + 1 = 8.
    setTrack(*vertices, {{0, 5000}, {0, -20000}, {1000, -19000}, {1200, -19000}, {1400, -18000}});
    vertices->createGroundCoveringArray();
    const engine::Point expected[] = {{0, 5000},     {0, -20000},   {200, -19800},  {400, -19600},
                                      {600, -19400}, {800, -19200}, {1000, -19000}, {1200, -19000}};
    ASSERT_EQ(vertices->getGroundCoverVertsCount(), 8) << "1000 units: start + 4 interpolated; 200 units: start only";
    // The y tolerance is wider because floats near 20000 lie about 0.002 apart, more than the
    // 0.001 allowed for x.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(vertices->groundCoverVerts[static_cast<size_t>(i)].x, expected[i].x, 1e-3);
        EXPECT_NEAR(vertices->groundCoverVerts[static_cast<size_t>(i)].y, expected[i].y, 1e-2);
    }
}

// The index is x / 200 rounded down, and 0 for negative values and NaN: 47650 / 200 = 238.25 gives
// 238. Nothing has been built here, so the result is not limited to the number of cover points. As
// cover point m lies at 200 (m - 1), the index for x = 400 is 2, the point at 200.
TEST_F(LevelVerticesTest, GroundCoverIndexForX) {
    struct Row {
        float x;
        unsigned index;
    };
    const Row rows[] = {{-1, 0},
                        {-1e30f, 0},
                        {0, 0},
                        {199.9f, 0},
                        {200, 1},
                        {399.9f, 1},
                        {400, 2},
                        {47650, 238},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 4294967295u}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        EXPECT_EQ(vertices->getGroundCoverIndexForXValue(row.x), row.index);
    }
}

TEST_F(LevelVerticesTest, WorldBounds) {
    build("");
    float minY = 0, maxX = 0;
    for (const engine::Point& p : vertices->raceTrackVerts) {
        minY = std::fmin(minY, p.y);
        maxX = std::fmax(maxX, p.x);
    }
    // The margins are 5000 to the left, right and bottom, but 20000 above the highest point, which
    // is the top of the wall at 5000.
    EXPECT_EQ(vertices->getMinWorldCoords(), engine::Point(-5000, minY - 5000));
    EXPECT_EQ(vertices->getMaxWorldCoords(), engine::Point(maxX + 5000, 5000 + 20000));

    // The running extremes start at 100000 (smallest) and 0 (largest): a track lying wholly
    // below 0 still gets a top of 20000, one wholly right of 100000 a left edge of 95000.
    setTrack(*vertices, {{200000, -100}, {200000, -200}, {200400, -300}});
    vertices->createGroundCoveringArray();
    EXPECT_EQ(vertices->getMaxWorldCoords(), engine::Point(205400, 20000));
    EXPECT_EQ(vertices->getMinWorldCoords(), engine::Point(95000, -5300));
}

TEST_F(LevelVerticesTest, GroundSegmentsInARealSpace) {
    GroundSpace ground;
    vertices->setPhysicsSpace(ground.space, ground.registrar());
    build(
        "hillSegments,30,0,40~6,0~1"
        ",0~1,0~1,0~1,0~1,0~1,0~1\ncrevas,700,100,900\n");
    ASSERT_EQ(ground.shapes.size(), static_cast<size_t>(pointCount() - 1)) << "one segment per track segment";
    // Shapes arrive in an order that keeps Chipmunk's tree balanced: match each to its segment.
    std::vector<int> segmentHits(ground.shapes.size(), 0);
    for (cpShape* shape : ground.shapes) {
        const cpVect a = cpSegmentShapeGetA(shape);
        const cpVect b = cpSegmentShapeGetB(shape);
        int segment = -1;
        for (int i = 0; i + 1 < pointCount(); ++i) {
            // Exact comparison works because a track point's float coordinates reach Chipmunk
            // without rounding.
            if (pointAt(i).x == a.x && pointAt(i).y == a.y && pointAt(i + 1).x == b.x && pointAt(i + 1).y == b.y) {
                segment = i;
                break;
            }
        }
        ASSERT_GE(segment, 0) << "a shape that is no track segment";
        ++segmentHits[static_cast<size_t>(segment)];
        SCOPED_TRACE(segment);
        EXPECT_EQ(cpShapeGetBody(shape), cpSpaceGetStaticBody(ground.space));
        EXPECT_TRUE(cpSpaceContainsShape(ground.space, shape));
        EXPECT_EQ(cpSegmentShapeGetRadius(shape), 2.0);
        EXPECT_EQ(cpShapeGetElasticity(shape), 0.5);
        EXPECT_EQ(cpShapeGetFriction(shape), 2.5);
        EXPECT_EQ(cpShapeGetCollisionType(shape), 3u);
        EXPECT_EQ(cpShapeGetGroup(shape), 4u);
    }
    // There are as many shapes as segments, so one hit for each segment also means that none is
    // missing.
    EXPECT_EQ(std::count(segmentHits.begin(), segmentHits.end(), 1), static_cast<long>(segmentHits.size()))
        << "every segment exactly once";

    // A wheel dropped 1000 units above the start point comes to rest on the ground.
    cpBody* wheel = cpSpaceAddBody(ground.space, cpBodyNew6(25, cpMomentForCircle(25, 0, 20, cpvzero)));
    const engine::Point start = vertices->vehicleStartPoint;
    cpBodySetPos(wheel, cpv(start.x, start.y + 1000));
    cpShape* tyre = cpSpaceAddShape(ground.space, cpCircleShapeNew(wheel, 20, cpvzero));
    cpShapeSetFriction(tyre, 1.0);
    for (int frame = 0; frame < 120; ++frame) {
        // 120 frames of 15 small steps, 1.1 times as fast as real time: 2.2 simulated seconds in
        // all.
        for (int sub = 0; sub < 15; ++sub) cpSpaceStep(ground.space, 1.0 / 60 / 15 * 1.1);
    }
    // It may roll along the gentle start run, but it stays on the surface: radius 20 above the
    // segment plus the segment's own radius 2.
    const cpVect at = cpBodyGetPos(wheel);
    EXPECT_NEAR(at.x, start.x, 2000.0);
    // Starts behind the wall, whose two points both have x = 0. The interpolation below would
    // divide by zero on that segment.
    int segment = 2;
    while (segment + 1 < pointCount() && pointAt(segment + 1).x < at.x) ++segment;
    const engine::Point a = pointAt(segment);
    const engine::Point b = pointAt(segment + 1);
    const double groundY = a.y + (b.y - a.y) * (at.x - a.x) / (b.x - a.x);
    EXPECT_NEAR(at.y, groundY + 22, 5.0);
    // The tyre was added directly and not through the registrar, so GroundSpace doesn't know of
    // it. Shape and body have to go before its destructor frees the space.
    cpSpaceRemoveShape(ground.space, tyre);
    cpShapeFree(tyre);
    cpSpaceRemoveBody(ground.space, wheel);
    cpBodyFree(wheel);
}

TEST_F(LevelVerticesTest, NoShapesWithoutARegistrar) {
    GroundSpace ground;
    vertices->setPhysicsSpace(ground.space, nullptr);
    engine::LogCapture capture;
    build("");
    int shapesInSpace = 0;
    // The lambda captures nothing, as it has to convert to a plain C callback; the counter travels
    // through the data pointer.
    cpSpaceEachShape(
        ground.space, [](cpShape*, void* count) { ++*static_cast<int*>(count); }, &shapesInSpace);
    EXPECT_EQ(shapesInSpace, 0);
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_GT(vertices->getGroundCoverVertsCount(), 0) << "the cover is still built";
}

TEST_F(LevelVerticesTest, NonFinitePointsNeverReachThePhysics) {
    GroundSpace ground;
    vertices->setPhysicsSpace(ground.space, ground.registrar());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN point belongs to two of the four segments. Both are left out with a single log line,
    // and the wall and the last segment remain.
    setTrack(*vertices, {{0, 5000}, {0, -20000}, {200, nan}, {400, -20000}, {600, -20000}});
    engine::LogCapture capture;
    vertices->createGroundCoveringArray();
    EXPECT_EQ(ground.shapes.size(), 2u);
    EXPECT_EQ(capture.lineCount(), 1);
}

TEST_F(LevelVerticesTest, CoverIsBoundedForAbsurdSegments) {
    // A width of 1.0e9 would take five million steps of 200. Floats of this size lie 64 apart, so
    // 256 can be added exactly.
    setTrack(*vertices, {{0, 5000}, {0, -20000}, {1.0e9f, -20000}, {1.0e9f + 256, -20000}});
    engine::LogCapture capture;
    vertices->createGroundCoveringArray();
    EXPECT_EQ(vertices->getGroundCoverVertsCount(), LevelVertices::kMaxGroundCoverVerts);
    EXPECT_EQ(vertices->groundCoverVerts.size(), static_cast<size_t>(LevelVertices::kMaxGroundCoverVerts));
    EXPECT_TRUE(capture.contains("limited to"));
}

}  // namespace
