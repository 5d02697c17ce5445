/*
 * Builds whole tracks from short level scripts and checks the points, signs, colours and log lines
 * that come out. Each test calls the fixture's `build`, then reads `vertices` and `look`; a new
 * `build` replaces the earlier results, so values to compare must be read in between. A track is a
 * fixed start platform, the script's points and a fixed finish platform, and most script points
 * are checked relative to the start platform's last point. The build goes over the script twice,
 * once to size the arrays and once to fill them, so several tests feed it input on which the two
 * passes could disagree. Others change the search paths of the shared `FileUtils` to steer where
 * sub-scripts are found.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "TestFileSystem.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "game/data/CorvaneGameUtility.h"

namespace {

// `hillSegments` needs all eight waves to be recognised, so scripts that use only the first two
// append this. Magnitude 0 silences a wave whatever its frequency.
const std::string kQuietWaves = ",0~1,0~1,0~1,0~1,0~1,0~1";  // waves 3 to 8 switched off

// The default tolerance of 0.01 absorbs float rounding at coordinates in the tens of thousands;
// callers widen it for points that come out of a curve.
void expectPoint(engine::Point actual, float x, float y, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

/// The build's invariants: both passes agree, the start wall, x moving right by at least 200.
void expectSoundTrack(const LevelVertices& vertices) {
    // An `ASSERT` in this helper leaves only the helper, not the test that called it, so the
    // caller's later checks still run.
    EXPECT_EQ(vertices.raceTrackVertCount, vertices.raceTrackVertArraySize);
    EXPECT_EQ(vertices.raceTrackVerts.size(), static_cast<size_t>(vertices.raceTrackVertArraySize));
    ASSERT_GE(vertices.raceTrackVertCount, 2);
    EXPECT_EQ(vertices.raceTrackVerts[0], engine::Point(0, 5000));
    EXPECT_EQ(vertices.raceTrackVerts[1], engine::Point(0, -20000));
    // Steps are counted and checked once at the end, so a badly built track gives one failure
    // instead of one for every point.
    int wrongSteps = 0;
    for (int i = 0; i < vertices.raceTrackVertCount; ++i) {
        const engine::Point p = vertices.raceTrackVerts[static_cast<size_t>(i)];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "point " << i;
        ASSERT_LE(std::fabs(p.x), LevelBuilder::kMaxCoordinate);
        ASSERT_LE(std::fabs(p.y), LevelBuilder::kMaxCoordinate);
        // Points 0 and 1 form the vertical start wall and share x = 0, so the step rule starts
        // with point 2.
        if (i >= 2) {
            const float step = p.x - vertices.raceTrackVerts[static_cast<size_t>(i - 1)].x;
            // Only a track pressed against the coordinate bound may stop advancing.
            if (step < 200 && p.x < LevelBuilder::kMaxCoordinate) ++wrongSteps;
        }
    }
    EXPECT_EQ(wrongSteps, 0);
    for (int i = 0; i < vertices.groundCoverVertsCount; ++i) {
        const engine::Point p = vertices.groundCoverVerts[static_cast<size_t>(i)];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "cover point " << i;
    }
}

using LevelBuilderTest = LevelBuildTest;

TEST_F(LevelBuilderTest, StartPlatformPoints) {
    build("");
    struct Row {
        int index;
        float x, y;
    };
    // Points 15 and 16 are left out, as they lie on the curve that starts after point 14.
    const Row rows[] = {
        {0, 0, 5000},        {1, 0, -20000},      {2, 20000, -20000},  {3, 21000, -20000},  {4, 21200, -20500},
        {5, 21800, -20500},  {6, 22400, -20500},  {7, 22600, -20000},  {8, 23400, -20200},  {9, 23800, -21000},
        {10, 24200, -21100}, {11, 24600, -20600}, {12, 25000, -21200}, {13, 25200, -21800}, {14, 25800, -21900},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        expectPoint(pointAt(row.index), row.x, row.y);
    }
    // The mark hangs 500 above point 5, which lies at the same x of 21800.
    expectPoint(vertices->startMarkPoint, 21800, -20000);
    // The drop of the smooth jump, then the nearly flat run to the start point.
    expectPoint(pointAt(17), 26400, -23985, 1.0f);
    expectPoint(vertices->vehicleStartPoint, 30200, -23984, 1.0f);
    EXPECT_EQ(pointAt(36), vertices->vehicleStartPoint);
    // This is the origin from which script points are measured in the tests below.
    EXPECT_EQ(pointAt(kStartPlatformPoints - 1).x, 47600);
}

TEST_F(LevelBuilderTest, EmptyScriptGivesBothPlatformsOnly) {
    build("");
    expectSoundTrack(*vertices);
    EXPECT_EQ(pointCount(), kStartPlatformPoints + kFinishPlatformPoints);
    const engine::Point platformEnd = pointAt(kStartPlatformPoints - 1);
    expectPoint(vertices->vehicleFinishPoint, platformEnd.x + 2000, platformEnd.y - 200);
    EXPECT_EQ(vertices->scoreBoardPoint.x, vertices->vehicleFinishPoint.x + 1200);
    EXPECT_FLOAT_EQ(vertices->scoreBoardPoint.y, vertices->vehicleFinishPoint.y + 200);
    EXPECT_EQ(vertices->scoreBoardPoint.z, 0);
    // The closing jump rises about 96 units, then the end wall and its flat top.
    const engine::Point jumpEnd = pointAt(pointCount() - 3);
    const engine::Point jumpStart = pointAt(pointCount() - 14);
    // This is the rise that `smoothJump,2250,100` gives: its last point falls 50 short of the full
    // length and so stays below 100.
    EXPECT_NEAR(jumpEnd.y - jumpStart.y, 96.5, 0.2);
    // The wall leans 200 to the right, which keeps even this step within the rule that x advances
    // by at least 200.
    EXPECT_EQ(pointAt(pointCount() - 2) - jumpEnd, engine::Point(200, 5000));
    EXPECT_EQ(lastPoint() - pointAt(pointCount() - 2), engine::Point(1000, 0));
    EXPECT_EQ(vertices->signs->count(), 0u);
    EXPECT_EQ(vertices->vehicleShadowColor, engine::Color4B(0, 0, 0, 80));
}

TEST_F(LevelBuilderTest, OffsetPointStretchesToTheGrid) {
    struct Row {
        const char* dx;
        float advance;
    };
    // Anything up to 200, including negative numbers and text that is no number, becomes 200;
    // above 200 and up to 400 it becomes 400; beyond that it is kept as given, so 400.5 stays
    // 400.5. Only x is stretched, and y moves by exactly the -7 asked for.
    const Row rows[] = {{"0", 200},   {"50", 200},       {"199.9", 200}, {"200", 200}, {"201", 400},
                        {"400", 400}, {"400.5", 400.5f}, {"-300", 200},  {"abc", 200}, {"1e5", 100000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dx);
        build(std::string("point,") + row.dx + ",-7\n");
        const std::vector<engine::Point> added = scriptPoints();
        ASSERT_EQ(added.size(), 1u);
        const engine::Point origin = pointAt(kStartPlatformPoints - 1);
        EXPECT_FLOAT_EQ(added[0].x - origin.x, row.advance);
        EXPECT_FLOAT_EQ(added[0].y - origin.y, -7);
    }
}

TEST_F(LevelBuilderTest, CommandsNeedTheirExactNameAndFieldCount) {
    // These lines are skipped without adding a point. Names are case-sensitive, and a blank inside
    // one counts: `point 200,0` is a command named `point 200`. The `hillSegments` line splits
    // into 5 fields where 19 are needed.
    const char* scripts[] = {"point,200",         "point,200,0,,",        "point 200,0",
                             "po int,200,0",      "Point,200,0",          "crevas,1,2",
                             "smoothJump,1",      "hillSegments,5,0,1~1", "text that is no command",
                             "bgImage1,sky.png",  "levelGroundType,2",    "script",
                             "script,outer,again"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        build(script);
        EXPECT_EQ(pointCount(), kStartPlatformPoints + kFinishPlatformPoints);
    }
}

TEST_F(LevelBuilderTest, HillsFromWaveSums) {
    struct Row {
        const char* name;
        std::string script;
        std::vector<float> dy;  // per added point, relative to the hill's start
        float tolerance;
    };
    // A count of n adds n - 1 points. The first wave adds magnitude × (1 - cos(π × i / frequency))
    // at point i: for 10~2 and i = 1 that is 10 × (1 - 0) = 10, and for 10~0, taken as 10~1, it
    // swings between 20 and 0. The fifth wave is a plain sine, so 10~2 gives 10, 0, -10. A slope
    // of 0.05 adds 0.05 × 200 = 10 per step.
    const Row rows[] = {
        {"count 1 adds nothing", "hillSegments,1,0,10~2,0~1" + kQuietWaves, {}, 0},
        {"count 0 adds nothing", "hillSegments,0,0,10~2,0~1" + kQuietWaves, {}, 0},
        {"count 2 adds one point", "hillSegments,2,0,10~2,0~1" + kQuietWaves, {10}, 1e-3f},
        {"frequency 0 acts as 1: cosine alternates", "hillSegments,5,0,10~0,0~1" + kQuietWaves, {20, 0, 20, 0}, 1e-3f},
        {"negative frequency acts as 1", "hillSegments,3,0,10~-4,0~1" + kQuietWaves, {20, 0}, 1e-3f},
        {"sine with frequency 0 is practically flat",
         "hillSegments,4,0,0~1,0~1,0~1,0~1,10~0,0~1,0~1,0~1",
         {0, 0, 0},
         1e-3f},
        {"slope rises by slope x 200 per step", "hillSegments,4,0.05,0~1,0~1" + kQuietWaves, {10, 20, 30}, 1e-3f},
        {"sine of half period 2", "hillSegments,4,0,0~1,0~1,0~1,0~1,10~2,0~1,0~1,0~1", {10, 0, -10}, 1e-3f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build(row.script);
        const std::vector<engine::Point> added = scriptPoints();
        // Guards the loop below, which indexes `row.dy` by the number of added points.
        ASSERT_EQ(added.size(), row.dy.size());
        const engine::Point origin = pointAt(kStartPlatformPoints - 1);
        for (size_t i = 0; i < added.size(); ++i) {
            EXPECT_FLOAT_EQ(added[i].x - origin.x, 200.0f * static_cast<float>(i + 1));
            EXPECT_NEAR(added[i].y - origin.y, row.dy[i], row.tolerance);
        }
    }
}

TEST_F(LevelBuilderTest, SmoothJumps) {
    struct Row {
        const char* script;
        size_t points;
        float lastDy;
    };
    // Points are placed at multiples of 200 that are still below the length: 1000 gives 200 to
    // 800, so 4, and 200 gives none. For 2250 the last is at 2200, or 88 of 90 degrees through a
    // quarter wave: a rise ends at 100 × (1 - cos 88°) = 96.5, a drop at -100 × sin 88° = -99.9.
    const Row rows[] = {
        {"smoothJump,200,300", 0, 0},       {"smoothJump,150,300", 0, 0},         {"smoothJump,1000,0", 4, 0},
        {"smoothJump,2250,100", 11, 96.5f}, {"smoothJump,2250,-100", 11, -99.9f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        build(row.script);
        const std::vector<engine::Point> added = scriptPoints();
        ASSERT_EQ(added.size(), row.points);
        // The first two rows add nothing, and `back()` on an empty vector is undefined.
        if (added.empty()) continue;
        const engine::Point origin = pointAt(kStartPlatformPoints - 1);
        EXPECT_NEAR(added.back().y - origin.y, row.lastDy, 0.1);
        EXPECT_FLOAT_EQ(added.back().x - origin.x, 200.0f * static_cast<float>(row.points));
    }
    // A kicker starts flat and steepens; a drop starts steep and flattens.
    build("smoothJump,2250,100");
    std::vector<engine::Point> kicker = scriptPoints();
    EXPECT_LT(kicker[1].y - kicker[0].y, kicker[10].y - kicker[9].y);
    build("smoothJump,2250,-100");
    std::vector<engine::Point> drop = scriptPoints();
    // Both differences are negative here, so the steep early step is the smaller number.
    EXPECT_LT(drop[1].y - drop[0].y, drop[10].y - drop[9].y);
}

TEST_F(LevelBuilderTest, Crevasses) {
    build("crevas,500,100,900");
    std::vector<engine::Point> added = scriptPoints();
    ASSERT_EQ(added.size(), 12u);
    const engine::Point origin = pointAt(kStartPlatformPoints - 1);
    // Twelve points at 200 each make 2400.
    EXPECT_FLOAT_EQ(added.back().x - origin.x, 2400);
    EXPECT_FLOAT_EQ(added.back().y - origin.y, -100) << "the far rim ends `drop` lower";
    // The floor lies a fixed 245 below the origin, plus the drop of 100 and the depth of 900, so
    // 1245 in all.
    EXPECT_FLOAT_EQ(added[5].y - origin.y, -(245 + 100 + 900));

    build("crevas,700,100,900");
    added = scriptPoints();
    ASSERT_EQ(added.size(), 14u) << "a floor of count 3: two rough points";
    // Frequency 1 makes wave 1 alternate between 0 and 30.
    EXPECT_NEAR(added[6].y - added[5].y, 30 + 20 * (1 - std::cos(3.1415927f / 3)), 1e-2);
}

TEST_F(LevelBuilderTest, StartPointCommands) {
    build("hillSegments,5,0,10~3,0~1" + kQuietWaves + "\nvsp\n");
    // `vsp` takes the last point laid so far, so its place in the script matters. It replaces the
    // start point on the start platform.
    EXPECT_EQ(vertices->vehicleStartPoint, scriptPoints().back());
    // `vehicleStartPoint` is the long name of the same command, and the later of the two wins.
    build("hillSegments,5,0,10~3,0~1" + kQuietWaves + "\nvsp\npoint,200,50\nvehicleStartPoint\n");
    EXPECT_EQ(vertices->vehicleStartPoint, scriptPoints().back());
    // The hill's four points and the one from `point` make five; the start commands add none.
    EXPECT_EQ(scriptPoints().size(), 5u);
}

TEST_F(LevelBuilderTest, ColoursTintsAndSettings) {
    // Colour channels keep the low 8 bits of the number: 256 becomes 0, -1 becomes 255, 300
    // becomes 44. Numbers are read as far as they go, so `2x` is 2 and `zz` is 0. The second
    // `vehicleTint` lacks a field and comes after the good one, so it would show if it were taken.
    build(
        "terrainSkyTopColor,10,20,30,0\n"
        "terrainFrontTopColor2,256,-1,511,300\n"
        "terrainRaceTrackTopColor, 1, 2x, zz,255\n"
        "vehicleTint,256,255,-2\n"
        "parallax_tint_back,1,2,3\n"
        "parallax_middle_scale_y,2.5\n"
        "parallaxFrontSpeed,-3\n"
        "vehicleTint,9,9\n"
        "vehicleShadow_a,300\n");
    EXPECT_EQ(look.terrainSkyTopColor, engine::Color4B(10, 20, 30, 0)) << "alpha 0 keeps the built-in colour";
    EXPECT_EQ(look.terrainFrontTopColor2, engine::Color4B(0, 255, 255, 44));
    EXPECT_EQ(look.terrainRaceTrackTopColor, engine::Color4B(1, 2, 0, 255));
    EXPECT_EQ(look.vehicleTint, engine::Color3B(0, 255, 254));
    EXPECT_EQ(look.parallax_tint_back, engine::Color3B(1, 2, 3));
    EXPECT_EQ(look.parallax_middle_scale_y, 2.5f);
    EXPECT_EQ(look.parallaxFrontSpeed, -3.0f);
    // The shadow colour is kept with the vertices, not in `look`; the script touches only its
    // alpha, which is 80 otherwise.
    EXPECT_EQ(vertices->vehicleShadowColor, engine::Color4B(0, 0, 0, 44));

    // Everything the script did not set keeps its default.
    const LevelLookSettings defaults;
    // Has to name each `look` setting that the script above sets; a new line there without its key
    // here fails in the loops below.
    const char* const changed[] = {"terrainSkyTopColor", "terrainFrontTopColor2", "terrainRaceTrackTopColor",
                                   "vehicleTint",        "parallax_tint_back",    "parallax_middle_scale_y",
                                   "parallaxFrontSpeed"};
    const auto wasChanged = [&](const char* key) {
        for (const char* name : changed) {
            if (std::string(name) == key) return true;
        }
        return false;
    };
    // Keys and values are read by the same index, so this also depends on the key table and
    // `floatSettingAt` staying in the same order.
    for (size_t i = 0; i < LevelLookSettings::kFloatSettingCount; ++i) {
        if (!wasChanged(LevelLookSettings::kFloatSettingKeys[i])) {
            EXPECT_EQ(look.floatSettingAt(i), defaults.floatSettingAt(i)) << LevelLookSettings::kFloatSettingKeys[i];
        }
    }
    for (size_t i = 0; i < LevelLookSettings::kTintCount; ++i) {
        if (!wasChanged(LevelLookSettings::kTintKeys[i])) {
            EXPECT_EQ(look.tintAt(i), engine::Color3B::white()) << LevelLookSettings::kTintKeys[i];
        }
    }
    for (size_t i = 0; i < LevelLookSettings::kTerrainColorCount; ++i) {
        if (!wasChanged(LevelLookSettings::kTerrainColorKeys[i])) {
            EXPECT_EQ(look.terrainColorAt(i), engine::Color4B(0, 0, 0, 0)) << LevelLookSettings::kTerrainColorKeys[i];
        }
    }
    // Looked up by name, a scale must start at 1: the loops above only compare settings with their
    // own defaults and would not notice a wrong one.
    EXPECT_EQ(defaults.parallax_back_scale_y, 1.0f);
}

TEST_F(LevelBuilderTest, SignsAreMadeOnceAtTheTrackEnd) {
    build(
        "point,200,10\nsign,arrow.png,1.5,2,10,post.png,1,3,-5\nsign,second.png,1,1,0,post.png,1,1,0\n"
        "point,200,0\nsign,third.png,1,1,0,post.png,1,1,0");
    ASSERT_EQ(vertices->signs->count(), 3u) << "two passes, one set of signs";
    const auto* first = dynamic_cast<engine::Dictionary*>(vertices->signs->objectAtIndex(0));
    const auto* second = dynamic_cast<engine::Dictionary*>(vertices->signs->objectAtIndex(1));
    const auto* third = dynamic_cast<engine::Dictionary*>(vertices->signs->objectAtIndex(2));
    // Stops before any use of a null pointer, which `dynamic_cast` returns when an entry is not a
    // dictionary.
    ASSERT_TRUE(first && second && third);
    // The first script point, where the track ended when both of the first two signs were read.
    const engine::Point at = scriptPoints()[0];
    EXPECT_EQ(first->floatForKey("x"), at.x);
    EXPECT_EQ(first->floatForKey("y"), at.y);
    EXPECT_EQ(first->stringForKey("signSpriteName"), "arrow.png");
    EXPECT_EQ(first->floatForKey("signScaleX"), 1.5f);
    EXPECT_EQ(first->floatForKey("signScaleY"), 2.0f);
    EXPECT_EQ(first->floatForKey("signRotation"), 10.0f);
    EXPECT_EQ(first->stringForKey("postSpriteName"), "post.png");
    EXPECT_EQ(first->floatForKey("postScaleX"), 1.0f);
    EXPECT_EQ(first->floatForKey("postScaleY"), 3.0f);
    // The script's last number goes under plain `rotation`, while the fourth field's goes under
    // `signRotation`.
    EXPECT_EQ(first->floatForKey("rotation"), -5.0f);
    // The ten keys read above are all there are, so an added key has to be accounted for here.
    EXPECT_EQ(first->count(), 10u);
    EXPECT_EQ(second->stringForKey("signSpriteName"), "second.png");
    EXPECT_EQ(second->floatForKey("x"), at.x) << "two sign lines in a row share their point";
    EXPECT_EQ(third->floatForKey("x"), scriptPoints()[1].x);
}

TEST_F(LevelBuilderTest, SubScriptsContinueTheTrackInPlace) {
    build("point,400,0\nscript,outer\npoint,200,0\n");
    const std::vector<engine::Point> added = scriptPoints();
    // Own point, the outer file's point, its sub-script's point, the outer file's last, own last.
    ASSERT_EQ(added.size(), 5u);
    const engine::Point origin = pointAt(kStartPlatformPoints - 1);
    // Starting from x = 47600, the points stand at 48000, 48400, 49400, 49800 and 50000. These
    // whole numbers are exact in a float, which is why plain equality works below.
    const float advances[] = {400, 400, 1000, 400, 200};
    float x = origin.x;
    for (size_t i = 0; i < added.size(); ++i) {
        x += advances[i];
        EXPECT_EQ(added[i].x, x) << i;
    }
    EXPECT_EQ(added[2].y - added[1].y, 100);
    ASSERT_EQ(vertices->signs->count(), 1u);
    const auto* sign = dynamic_cast<engine::Dictionary*>(vertices->signs->objectAtIndex(0));
    EXPECT_EQ(sign->floatForKey("x"), added[2].x) << "the sign stands where the sub-script had reached";
    expectSoundTrack(*vertices);
}

TEST_F(LevelBuilderTest, SelfIncludingScriptsStopWithOneLogLine) {
    struct Row {
        const char* script;
        size_t points;
    };
    // Each file adds its own point before it is refused a second time: `selfish` gives one, while
    // `ping` and the script it leads to give two.
    const Row rows[] = {{"script,selfish", 1}, {"script,ping", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        engine::LogCapture capture;
        build(row.script);
        EXPECT_EQ(scriptPoints().size(), row.points);
        // One line, although the script is gone through in both passes.
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_TRUE(capture.contains("includes itself"));
        expectSoundTrack(*vertices);
    }
}

TEST_F(LevelBuilderTest, SubScriptNamesMayOnlyNameResources) {
    // Absolute paths, backslashes and an empty name are turned down, and so are two dots anywhere,
    // even in `a..b`, where they are no step up.
    const char* names[] = {
        "/etc/hostname", "../level/resources/outer", "sub/../outer", "outer/..", "a..b", "sub\\piece", ""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        engine::LogCapture capture;
        build(std::string("script,") + name + "\n");
        EXPECT_EQ(scriptPoints().size(), 0u);
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_TRUE(capture.contains("refusing")) << capture.text();
    }

    // A name that is well formed but matches no file is a different case: it is logged once, and
    // the build goes on with the next line.
    engine::LogCapture capture;
    build("script,no_such_script\npoint,200,0");
    EXPECT_EQ(scriptPoints().size(), 1u) << "a missing sub-script adds nothing";
    EXPECT_EQ(capture.lineCount(), 1);
}

TEST_F(LevelBuilderTest, LinksOutOfTheResourceFoldersAreRefused) {
    TempDirectory folder;
    const std::string& root = folder.path();
    // Without this, an empty root would put the paths below at the top of the file system.
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(::mkdir((root + "/resources").c_str(), 0755), 0);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before any build reads it.
    std::ofstream(root + "/outside") << "point,200,0\n";
    ASSERT_EQ(::symlink((root + "/outside").c_str(), (root + "/resources/link").c_str()), 0);
    // A relative link is resolved from the folder that holds it, so `../outside` leads to the same
    // file as the absolute link.
    ASSERT_EQ(::symlink("../outside", (root + "/resources/relative").c_str()), 0);
    engine::FileUtils::getInstance()->setSearchPaths({root + "/resources"});

    // Both names are plain words and pass the check on names, so only the resolved path can show
    // that they lead out of the folder.
    for (const char* name : {"link", "relative"}) {
        SCOPED_TRACE(name);
        engine::LogCapture capture;
        build(std::string("script,") + name);
        EXPECT_EQ(scriptPoints().size(), 0u);
        EXPECT_TRUE(capture.contains("resolves outside the resource folders")) << capture.text();
    }
}

TEST_F(LevelBuilderTest, SubScriptNestingIsBounded) {
    TempDirectory folder;
    const std::string& root = folder.path();
    ASSERT_FALSE(root.empty());
    // Five files more than the limit make sure that the limit ends the chain, and not the missing
    // file that the last one names.
    const int chain = LevelBuilder::kMaxSubScriptDepth + 5;
    for (int i = 0; i < chain; ++i)
        std::ofstream(root + "/d" + std::to_string(i)) << "point,200,0\nscript,d" << i + 1 << "\n";
    engine::FileUtils::getInstance()->setSearchPaths({root});
    engine::LogCapture capture;
    build("script,d0");
    // Each level that is entered adds one point, and `d0` already counts as the first, so the
    // number of points equals the limit.
    EXPECT_EQ(scriptPoints().size(), static_cast<size_t>(LevelBuilder::kMaxSubScriptDepth));
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_TRUE(capture.contains("nested deeper"));
}

TEST_F(LevelBuilderTest, SizingPassCountsWhatTheFillingPassWrites) {
    std::mt19937 random(1234);
    std::string noise;
    const char alphabet[] = "point,smoothJump,hillSegments,crevas,sign,vsp,script,0123456789.-+e~,,,\n\r \t\x01\xff";
    // Drawing on the letters of real commands, with commas and line ends, gives the parser more to
    // work on than even noise would. The `- 1` leaves out the literal's closing zero. Taking the
    // generator's raw numbers makes the noise the same with every standard library.
    for (int i = 0; i < 20000; ++i) noise += alphabet[random() % (sizeof alphabet - 1)];

    struct Row {
        const char* name;
        std::string script;
    };
    // A float holds up to about 3.4e38, so 1e39 overflows to infinity on reading, while 3e38 fits
    // but overflows once a cosine wave doubles it. Counts such as 3.9 and 430.5 must be rounded
    // alike in both passes, or the array size and the points written would differ.
    const Row rows[] = {
        {"sample track", "point,200,-50\nhillSegments,30,0.05,40~12,10~3" + kQuietWaves +
                             "\nvsp\ncrevas,700,100,900\nsmoothJump,2250,300\nscript,outer\n"},
        {"CR LF line ends", "point,200,0\r\nsmoothJump,1000,50\r\ncrevas,900,10,10\r\n"},
        {"non-numeric fields", "point,abc,def\nhillSegments,x,y,a~b,c~d" + kQuietWaves + "\ncrevas,q,r,s\n"},
        {"NaN and infinities",
         "point,nan,inf\nsmoothJump,inf,nan\ncrevas,inf,-inf,nan\nhillSegments,10,nan,inf~nan,1e39~-1e39" +
             kQuietWaves + "\n"},
        {"huge finite values", "point,1e30,1e30\npoint,3e38,-3e38\nhillSegments,20,1e30,3e38~1e-30,3e38~1e-30" +
                                   kQuietWaves + "\nsmoothJump,1e9,3e38\n"},
        {"fractional counts", "hillSegments,3.9,0,1~1" + kQuietWaves + "\nsmoothJump,430.5,20\n"},
        {"random bytes", noise},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build(row.script);
        expectSoundTrack(*vertices);
    }
}

TEST_F(LevelBuilderTest, HugeCountsAreBoundedWithALogLine) {
    // The first two literals join into one script line. A count of -1 belongs with the huge ones:
    // it fills the track up to the limit, unlike 0 and 1, which add nothing.
    const char* scripts[] = {
        "hillSegments,100000000,0,1~1"
        ",0~1,0~1,0~1,0~1,0~1,0~1,0~1",
        "smoothJump,1e30,100", "crevas,1e30,10,10", "hillSegments,-1,0,1~1,0~1,0~1,0~1,0~1,0~1,0~1,0~1"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        engine::LogCapture capture;
        build(script);
        expectSoundTrack(*vertices);
        EXPECT_LE(pointCount(), LevelBuilder::kMaxRaceTrackVerts);
        // The track is filled almost to the limit, not cut to nothing; the margin of 100 leaves
        // room for where a command stops.
        EXPECT_GT(pointCount(), LevelBuilder::kMaxRaceTrackVerts - 100);
        EXPECT_TRUE(capture.contains("limited to")) << capture.text();
        // The finish platform still closes the track.
        EXPECT_EQ(lastPoint() - pointAt(pointCount() - 2), engine::Point(1000, 0));
    }
}

TEST_F(LevelBuilderTest, NonFiniteNumbersReadAsZero) {
    engine::LogCapture capture;
    build("point,nan,inf\npoint,-inf,-nan\n");
    const std::vector<engine::Point> added = scriptPoints();
    ASSERT_EQ(added.size(), 2u);
    const engine::Point origin = pointAt(kStartPlatformPoints - 1);
    // Both offsets read as 0, and an x offset of 0 is then stretched to 200, so the second point
    // lands at 400.
    EXPECT_EQ(added[0], origin + engine::Point(200, 0));
    EXPECT_EQ(added[1], origin + engine::Point(400, 0));
    // Four bad numbers, read in two passes, still give a single line.
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_TRUE(capture.contains("not finite"));
}

TEST_F(LevelBuilderTest, AMillionLinesBuildABoundedTrack) {
    std::string script;
    // Each line is 12 characters with its line feed, so one allocation holds them all.
    script.reserve(12u * 1000000u);
    for (int i = 0; i < 1000000; ++i) script += "point,200,0\n";
    engine::LogCapture capture;
    build(script);
    expectSoundTrack(*vertices);
    EXPECT_LE(pointCount(), LevelBuilder::kMaxRaceTrackVerts);
    // Reaching the limit is reported once, not for each of the lines that no longer fit.
    EXPECT_EQ(capture.lineCount(), 1);
}

TEST_F(LevelBuilderTest, ShippedFirstTrackBuildsCleanly) {
    std::string script;
    // Read through its full path, so it does not depend on the search paths, which are set
    // afterwards for the build.
    ASSERT_TRUE(engine::FileUtils::getInstance()->getFileData(std::string(WINTROVALE_LEVEL_ASSETS) + "/0_0", script));
    engine::FileUtils::getInstance()->setSearchPaths({WINTROVALE_LEVEL_ASSETS});
    engine::LogCapture capture;
    build(script);
    EXPECT_EQ(capture.lineCount(), 0) << capture.text();
    expectSoundTrack(*vertices);
    // Longer than the two platforms, with signs and its own look.
    EXPECT_GT(pointCount(), kStartPlatformPoints + kFinishPlatformPoints + 200);
    EXPECT_GT(vertices->signs->count(), 0u);
    EXPECT_GT(vertices->vehicleFinishPoint.x, 100000);
    // Alpha 0 would mean that the built-in sky colour is kept, so any other value shows that the
    // track brings its own.
    EXPECT_NE(look.terrainSkyTopColor.a, 0);
    // Stored with LF line ends (a CR would end up in the last field) and without blank lines.
    const std::vector<std::string> lines = CorvaneGameUtility::getTextLinesKeepBlankLines(script);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_FALSE(lines[i].empty());
        EXPECT_EQ(lines[i].find('\r'), std::string::npos);
    }
}

}  // namespace
