/*
 * Feeds frame times to a FrameTimeStats and checks the percentiles it gives back. A table covers
 * the nearest-rank rule on small sets, and two longer tests cover mixed input order and values
 * that are refused. Each test builds its own stats object, so no samples carry over from one row
 * to the next.
 */
#include "app/desktop/FrameTimeStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<double> ninetyEightAt10AndTwoAt30() {
    std::vector<double> times(98, 10.0);
    // The slow pair goes in at index 40 rather than at the end, so an answer taken by insertion
    // position would be wrong. Sorted, ranks 1 to 98 are 10 and ranks 99 and 100 are 30.
    times.insert(times.begin() + 40, {30.0, 30.0});
    return times;
}

struct PercentileRow {
    const char* what;
    std::vector<double> times;
    double percent;
    double expected;
};

// Nearest rank: the smallest time that at least that share of the frames do not exceed.
const PercentileRow kRows[] = {
    {"no frames", {}, 50, 0},
    {"one frame", {7}, 99, 7},
    {"median of an odd count", {5, 1, 3}, 50, 3},
    {"median of an even count takes the lower middle", {4, 1, 3, 2}, 50, 2},
    {"just past the median takes the next", {4, 1, 3, 2}, 50.1, 3},
    {"95th of 20 is the 19th", {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 95, 19},
    {"99th of 20 is the slowest", {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 99, 20},
    {"two slow frames in a hundred show at the 99th", ninetyEightAt10AndTwoAt30(), 99, 30},
    {"two slow frames in a hundred do not show at the 95th", ninetyEightAt10AndTwoAt30(), 95, 10},
    {"a share of 0 is the fastest frame", {3, 2, 9}, 0, 2},
    {"a share above 100 is the slowest frame", {3, 2, 9}, 150, 9},
};

TEST(FrameTimeStatsTest, PercentilesAreNearestRanks) {
    for (const PercentileRow& row : kRows) {
        SCOPED_TRACE(row.what);
        FrameTimeStats stats;
        for (double t : row.times) stats.add(t);
        EXPECT_DOUBLE_EQ(stats.percentile(row.percent), row.expected);
    }
}

TEST(FrameTimeStatsTest, TheSlowFramesOfOneHundredSplitTheUpperPercentiles) {
    FrameTimeStats stats;
    // 90 frames of 10 ms, 5 of 20 ms, 5 of 40 ms, added out of order.
    for (int i = 0; i < 100; ++i) stats.add(i % 20 == 3 ? 40 : i % 20 == 11 ? 20 : 10);
    ASSERT_EQ(stats.count(), 100u);
    // Sorted, ranks 1 to 90 are 10, 91 to 95 are 20 and 96 to 100 are 40, so 90 and 95 fall
    // exactly on the last rank of their group.
    EXPECT_DOUBLE_EQ(stats.percentile(50), 10);
    EXPECT_DOUBLE_EQ(stats.percentile(90), 10);
    EXPECT_DOUBLE_EQ(stats.percentile(95), 20);
    EXPECT_DOUBLE_EQ(stats.percentile(99), 40);
    // A frame added after a percentile was asked for counts in the next answer.
    for (int i = 0; i < 100; ++i) stats.add(50);
    // Of 200 samples the median is rank 100, the last of the 40s, just below the new 50s.
    EXPECT_DOUBLE_EQ(stats.percentile(50), 40);
}

TEST(FrameTimeStatsTest, TimesThatAreNotTimesAreLeftOut) {
    FrameTimeStats stats;
    for (double t : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0, 4.0}) {
        stats.add(t);
    }
    // NaN, infinity and negative times are dropped on entry, so they affect neither the count nor
    // the ranks.
    EXPECT_EQ(stats.count(), 1u);
    EXPECT_DOUBLE_EQ(stats.percentile(99), 4);
}

}  // namespace
