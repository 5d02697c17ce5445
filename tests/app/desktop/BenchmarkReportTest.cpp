/*
 * Checks the single line of JSON that benchmarkJson makes from a BenchmarkFigures. A hand-filled
 * set of figures feeds the tests, which look for the keys, compare the values and then bend the
 * figures to reach the edge cases. Values are read back by plain text search, so the tests rely on
 * a quoted key being followed directly by its colon.
 */
#include "app/desktop/BenchmarkReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

/// The number after "key": in the line (the first match, after `from` when given), or NaN.
double numberAfter(const std::string& json, const std::string& key, const std::string& from = "") {
    // With `from` the search starts at that group's name, so an earlier key of the same name is
    // passed over. A missing name gives NaN, which fails EXPECT_EQ and EXPECT_NEAR alike and can't
    // pass for a zero.
    const size_t start = from.empty() ? 0 : json.find("\"" + from + "\":");
    if (start == std::string::npos) return std::nan("");
    const size_t at = json.find("\"" + key + "\":", start);
    if (at == std::string::npos) return std::nan("");
    // The 3 stands for two quotes and a colon: for hud the number starts 3 + 3 = 6 characters
    // after the match.
    return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

BenchmarkFigures tenFramesTakingEightApart() {
    BenchmarkFigures f;
    f.frames = 10;
    f.seconds = 0.05;
    f.drawCalls = 150;
    // Eight frames timed (seven of 4 ms, one of 8 ms), two taken apart at 9 ms each.
    for (int i = 0; i < 8; ++i) f.frameTimes.add(i == 5 ? 8 : 4);
    f.timedFramesMs = 7 * 4 + 8;
    // That is 8 ms, expected back as 1 ms per frame: the divisor is the eight timed frames, where
    // all ten would give 0.8.
    f.cpuSeconds = 0.008;
    f.startupMs = 212.5;
    f.partsMethod = "glFinish";
    f.physicsAndLogicMs = 10 * 0.25;
    f.partFrames = 2;
    f.partFramesMs = 18;
    f.parallaxMs = 2 * 3;
    f.trackMeshMs = 2 * 2;
    f.spritesAndBatchesMs = 2 * 1.5;
    f.hudMs = 2 * 0.5;
    return f;
}

TEST(BenchmarkReportTest, KeepsTheFrameCostKeysAndAddsCpuPercentilesStartUpAndParts) {
    const std::string json = benchmarkJson(tenFramesTakingEightApart());
    for (const char* key : {"frames", "seconds", "msPerFrame", "drawCallsPerFrame", "cpuMsPerFrame", "frameMsP50",
                            "frameMsP95", "frameMsP99", "timedFrames", "startupMs", "partsMethod", "partFrames",
                            "parts", "physicsAndLogic", "parallax", "trackMesh", "spritesAndBatches", "hud", "rest"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(json.find(std::string("\"") + key + "\":"), std::string::npos) << json;
    }
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
    EXPECT_EQ(json.find('\n'), std::string::npos) << "one line";
    EXPECT_NE(json.find("\"partsMethod\":\"glFinish\""), std::string::npos) << json;
}

TEST(BenchmarkReportTest, FiguresAreMeansOverTheirOwnFrames) {
    const std::string json = benchmarkJson(tenFramesTakingEightApart());
    struct Row {
        const char* key;
        const char* inside;
        double expected;
    };
    const Row rows[] = {
        {"frames", "", 10},
        {"seconds", "", 0.05},
        {"msPerFrame", "", 4.5},  // the timed frames only: 36 ms over 8
        {"drawCallsPerFrame", "", 15},
        {"cpuMsPerFrame", "", 1},
        {"frameMsP50", "", 4},
        {"frameMsP95", "", 8},
        {"frameMsP99", "", 8},
        {"timedFrames", "", 8},
        {"startupMs", "", 212.5},
        {"partFrames", "", 2},
        {"physicsAndLogic", "parts", 0.25},
        {"parallax", "parts", 3},
        {"trackMesh", "parts", 2},
        {"spritesAndBatches", "parts", 1.5},
        {"hud", "parts", 0.5},
        {"rest", "parts", 9 - 0.25 - 3 - 2 - 1.5 - 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_NEAR(numberAfter(json, row.key, row.inside), row.expected, 1e-3) << json;
    }
}

TEST(BenchmarkReportTest, NoFramesGiveZerosAndPartsThatAddUpPastTheFrameLeaveNoRest) {
    BenchmarkFigures none;
    const std::string empty = benchmarkJson(none);
    for (const char* key : {"msPerFrame", "cpuMsPerFrame", "frameMsP99", "parallax", "rest"}) {
        SCOPED_TRACE(key);
        // A division by zero frames would print nan or inf, which strtod reads as such, so this
        // comparison would fail.
        EXPECT_EQ(numberAfter(empty, key), 0) << empty;
    }
    EXPECT_NE(empty.find("\"partsMethod\":\"none\""), std::string::npos);

    BenchmarkFigures overlapping = tenFramesTakingEightApart();
    // Parallax alone is now 20 ms of a 9 ms frame. The plain remainder would be 9 - 24.25 =
    // -15.25, and the report must give 0 instead.
    overlapping.parallaxMs = 2 * 20;
    EXPECT_EQ(numberAfter(benchmarkJson(overlapping), "rest", "parts"), 0);
}

}  // namespace
