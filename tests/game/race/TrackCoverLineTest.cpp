#include "game/race/TrackCoverLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/draw/StripVertexArray.h"

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 80;

/// One band's columns every 20 pixels from -20 to 120 (a column beyond each side of the window),
/// its upper and lower edges at the heights the functions give, in window pixels.
std::vector<StripVertex> band(const std::function<float(float)>& upper, const std::function<float(float)>& lower,
                              float firstX = -20, float lastX = 120) {
    std::vector<StripVertex> vertices;
    for (float x = firstX; x <= lastX; x += 20) {
        vertices.push_back({x, upper(x), 0, {255, 255, 255, 255}, 0, 1});
        vertices.push_back({x, lower(x), 0, {255, 255, 255, 255}, 1, 0});
    }
    return vertices;
}

auto flat(float y) {
    return [y](float) { return y; };
}

/// Window pixels straight to clip space.
const engine::Mat4 kPixels = engine::Mat4::orthographic(0, kWidth, 0, kHeight, -10, 10);

/// The bands as the race hands them over: through the vertex arrays that know their edges' order.
float coveredBelow(const std::vector<std::vector<StripVertex>>& bands, const engine::Mat4& matrix = kPixels) {
    std::vector<StripVertexArray> arrays(bands.size());
    std::vector<TrackCoverLine::Band> given;
    for (size_t i = 0; i < bands.size(); ++i) {
        arrays[i].ensureCapacity(static_cast<unsigned>(bands[i].size()));
        for (const StripVertex& v : bands[i]) arrays[i].append(v);
        given.push_back(
            {arrays[i].getVertices(), arrays[i].getVertexCount(), arrays[i].getEdgesRunLeftToRight(), matrix});
    }
    return TrackCoverLine::coveredBelow(given.data(), static_cast<int>(given.size()), kWidth, kHeight);
}

TEST(TrackCoverLineTest, BandsThatOverlapDownToBelowTheWindowCoverUpToAPixelUnderTheGround) {
    struct Row {
        const char* what;
        std::vector<std::vector<StripVertex>> bands;
        float expected;  // NAN: nothing is covered
    };
    const float none = std::nanf("");
    const Row rows[] = {
        {"flat ground at 50 over three overlapping bands",
         {band(flat(50), flat(30)), band(flat(31), flat(10)), band(flat(11), flat(-100))},
         49},
        // Columns at 40 and 60 are the valley's lowest, at 42.
        {"a valley: the lowest point of the ground counts",
         {band([](float x) { return 40 + std::fabs(x - 50) / 5; }, flat(20)), band(flat(21), flat(-5))},
         41},
        {"a gap between two bands", {band(flat(50), flat(30)), band(flat(29), flat(-100))}, none},
        {"an overlap thinner than a quarter of a pixel",
         {band(flat(50), flat(30)), band(flat(30.1f), flat(-100))},
         none},
        {"the lowest band stops inside the window", {band(flat(50), flat(30)), band(flat(31), flat(0.5f))}, none},
        {"the band starts inside the window", {band(flat(50), flat(-100), 10, 120)}, none},
        {"the band ends inside the window", {band(flat(50), flat(-100), -20, 90)}, none},
        {"ground above the window: all of it", {band(flat(200), flat(-100))}, kHeight},
        {"an upper edge below its lower one", {band(flat(-200), flat(-100))}, none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const float got = coveredBelow(row.bands);
        if (std::isnan(row.expected)) {
            EXPECT_TRUE(std::isinf(got) && got < 0) << got;
        } else {
            EXPECT_NEAR(got, row.expected, 1e-3);
        }
    }
}

TEST(TrackCoverLineTest, ColumnsOutOfOrderOrBehindTheEyeCoverNothing) {
    std::vector<StripVertex> folded = band(flat(50), flat(-100));
    folded[6].x = folded[2].x;  // an upper vertex back to the left
    std::vector<StripVertex> tilted = band(flat(50), flat(-100));
    tilted[4].z = 5;  // the upper edge no longer at one depth
    for (const auto& b : {folded, tilted}) EXPECT_LT(coveredBelow({b}), -1e30f);
    // Seen through a camera from z = 10 with the band at z = 0 behind it: nothing is known.
    const engine::Mat4 behind =
        engine::Mat4::perspective(60, 1.25f, 1, 100) * engine::Mat4::lookAt({50, 40, -10}, {50, 40, -20}, {0, 1, 0});
    EXPECT_LT(coveredBelow({band(flat(50), flat(-100))}, behind), -1e30f);
}

}  // namespace
