/*
 * Checks the track's colours, its strip geometry and its road signs, from pure colour arithmetic
 * up to the finished nodes. The colour tests call RaceTrackColors directly, while the mesh and
 * sign tests fill the level's vertex store, call createWorld and then read the vertices or sprites
 * that came out. The order matters: cover points, signs and look settings go in before
 * createWorld. A strip column is a pair of vertices, upper at the even index and lower at the odd
 * one, and column c belongs to cover point c + 1. The expected colours follow from the slope
 * between neighbouring cover points, except inside the start and finish marks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TrackWorld.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/base/String.h"
#include "engine/scene/Sprite.h"
#include "game/draw/CorvaneDrawNode.h"
#include "game/level/LevelVertices.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/LevelContainer.h"
#include "game/track/LevelStaticObjects.h"
#include "game/track/RaceTrackColors.h"

namespace {

using engine::Color4B;
using engine::Point;
using Band = LevelStaticObjects::Band;

// These literals repeat built-in colours of terrain 0 on purpose, so that a change to the tables
// shows up as a failure instead of moving the expectation along with it.
constexpr Color4B kW{255, 255, 255, 255};
constexpr Color4B kI{214, 238, 252, 255};
constexpr Color4B kB{128, 163, 202, 255};

// Channels are compared one by one, so a failure tells which channel is off, and the remaining
// channels are still checked.
void expectColor(Color4B actual, Color4B expected) {
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

/// `n` cover points 200 apart on y = 0 from x = 0, far from the start and finish marks.
std::vector<Point> flatCover(int n) {
    std::vector<Point> cover;
    for (int i = 0; i < n; ++i) cover.emplace_back(200.0f * static_cast<float>(i), 0.0f);
    return cover;
}

// Both points lie far outside the covers used with them, so neither mark recolours the track top
// and only the slope shading is left to test.
const Point kFarStart(-100000, 0);
const Point kFarFinish(100000, 0);

TEST(RaceTrackColorsTest, BuiltInTablesOfTheThreeAreas) {
    struct Row {
        unsigned terrain;
        size_t entry;
        Color4B expected;
    };
    const Row rows[] = {
        {0, 0, kW},
        {0, 1, {235, 235, 235, 235}},
        {0, 2, kB},
        {0, 5, kI},
        {0, 7, kI},
        {0, 8, kB},
        {0, 9, kI},
        {0, 13, {100, 100, 100, 255}},
        {0, 14, {0, 100, 0, 255}},
        {0, 15, {200, 200, 200, 255}},
        {0, 16, {255, 150, 150, 255}},
        {0, 17, {200, 200, 200, 255}},
        {1, 7, kW},
        {1, 8, {98, 55, 39, 255}},
        {1, 9, {137, 80, 40, 255}},
        {1, 13, {0, 0, 0, 0}},
        {2, 8, {59, 77, 34, 255}},
        {2, 10, {113, 155, 66, 255}},
        {2, 13, {0, 0, 0, 0}},
        {2, 16, {255, 150, 150, 255}},
        // Areas without colours of their own draw Canterbury's.
        {9, 8, kB},
        {9, 13, {100, 100, 100, 255}},
    };
    for (const Row& row : rows) {
        // The trace names the table row, since the comparison itself sits in a shared helper and
        // its failure would not say which entry was wrong.
        SCOPED_TRACE("terrain " + std::to_string(row.terrain) + " entry " + std::to_string(row.entry));
        expectColor(RaceTrackColors::builtInForTerrain(row.terrain).at(row.entry), row.expected);
    }
}

TEST(RaceTrackColorsTest, ShadingClampsTheFactorAndMakesTheColourOpaque) {
    struct Row {
        float factor;
        Color4B color;
        Color4B expected;
    };
    // Factors are clamped to the range 0 to 1: 1.7 leaves the colour as it is and -0.5 gives
    // black. Alpha plays no part in the scaling and comes out as 255, even for an input alpha of
    // 40 or 0. Fractions are cut off, not rounded, so 202 x 0.94 = 189.88 becomes 189.
    const Row rows[] = {
        {0.94f, kB, {120, 153, 189, 255}},  // 128 x 0.94 = 120.32, truncated
        {1.0f, {10, 20, 30, 40}, {10, 20, 30, 255}}, {1.7f, kB, kB}, {-0.5f, kB, {0, 0, 0, 255}},
        {0.88f, {0, 0, 0, 0}, {0, 0, 0, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.factor);
        expectColor(RaceTrackColors::shaded(row.color, row.factor), row.expected);
    }
}

TEST(RaceTrackColorsTest, SlopeDecidesTheShadeBetweenDarkFallingAndLitRising) {
    struct Row {
        float dx, dy;
        float slope, shade;
    };
    // The slope is dy / dx held within -0.06 and 0.06, and the shade is 0.94 plus that slope: 6 /
    // 200 = 0.03 gives 0.97. A dx of zero has its own rows, because no quotient exists there: a
    // vertical drop counts as the steepest fall, and two equal points count as flat.
    const Row rows[] = {
        {200, 0, 0, 0.94f},        {200, 6, 0.03f, 0.97f},     {200, 12, 0.06f, 1.0f},     {200, 400, 0.06f, 1.0f},
        {200, -12, -0.06f, 0.88f}, {200, -900, -0.06f, 0.88f}, {0, -25000, -0.06f, 0.88f},  // the start wall
        {0, 0, 0, 0.94f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.dx) + ", " + std::to_string(row.dy));
        const float slope = RaceTrackColors::clampedSlope(row.dx, row.dy);
        EXPECT_FLOAT_EQ(slope, row.slope);
        EXPECT_FLOAT_EQ(RaceTrackColors::shadeFactorForSlope(slope), row.shade);
    }
}

using TrackMeshTest = TrackWorldTest;

TEST_F(TrackMeshTest, TenCoverPointsGiveNineColumnsInEveryBandAtItsDepths) {
    setCover(flatCover(10), kFarStart, kFarFinish);
    createWorld();
    // The dy values are offsets from the cover point, and equal the final y only because this
    // cover lies on y = 0.
    struct Row {
        Band band;
        int zOrder;
        float upperDy, upperZ, lowerDy, lowerZ;
    };
    // Neighbouring front bands overlap: band 2 starts at -490 while band 1 ends at -500, and band
    // 3 starts at -1490 while band 2 ends at -1500. The overlapping upper edges sit at z -10,
    // behind the band above. The trim band lies at z 2, in front of front band 1.
    const Row rows[] = {
        {LevelStaticObjects::kSignPlane, -100050, 0, -50, 0, -50},
        {LevelStaticObjects::kTrackTop, -50, 0, 0, 0, -50},
        {LevelStaticObjects::kFrontBand1, 3000, 0, 0, -500, 0},
        {LevelStaticObjects::kFrontBand2, 2000, -490, -10, -1500, 0},
        {LevelStaticObjects::kFrontBand3, 1000, -1490, -10, -51500, 0},
        {LevelStaticObjects::kTrimBand, 4000, 0, 2, -150, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.band));
        CorvaneDrawNode* node = statics()->getBandNode(row.band);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), container);
        EXPECT_EQ(node->getZOrder(), row.zOrder);
        // The strip count is in columns and the vertex count in single vertices, which is why one
        // is 9 and the other 18 for the same node.
        ASSERT_EQ(node->getTriangleStripVertexCount(), 9u);
        EXPECT_EQ(node->getVertexCount(), 18u);
        const StripVertex* v = node->getVertColorArray();
        // Column 0 belongs to cover point 1: cover point 0 gets none.
        for (unsigned column = 0; column < 9; ++column) {
            // The first column is expected at x = 200 and the last at x = 1800, the tenth cover
            // point.
            const float x = 200.0f * static_cast<float>(column + 1);
            EXPECT_FLOAT_EQ(v[2 * column].x, x);
            EXPECT_FLOAT_EQ(v[2 * column].y, row.upperDy);
            EXPECT_FLOAT_EQ(v[2 * column].z, row.upperZ);
            EXPECT_FLOAT_EQ(v[2 * column + 1].x, x);
            EXPECT_FLOAT_EQ(v[2 * column + 1].y, row.lowerDy);
            EXPECT_FLOAT_EQ(v[2 * column + 1].z, row.lowerZ);
        }
    }
    EXPECT_EQ(container->getTrackTopNode(), statics()->getBandNode(LevelStaticObjects::kTrackTop));
    EXPECT_TRUE(statics()->isWorldCreated());
}

TEST_F(TrackMeshTest, TheStaticObjectsBuildIntoTheLayerTheyAreGivenWhateverTheirParent) {
    setCover(flatCover(10), kFarStart, kFarFinish);
    engine::Node* layer = engine::Node::create();
    ASSERT_NE(layer, nullptr);
    LevelStaticObjects* objects = LevelStaticObjects::create();
    ASSERT_NE(objects, nullptr);
    CorvaneDrawNode* reportedTrackTop = nullptr;
    // The environment takes the place of what the container would hand down. The vertices and look
    // settings are still borrowed from the fixture's container, so only the layer and the callback
    // differ from a normal build.
    LevelStaticObjects::Environment environment;
    environment.levelLayer = layer;
    environment.vertices = store();
    environment.lookSettings = &container->getLookSettings();
    // The callback writes to a local variable through a reference, so that variable has to stay in
    // scope until the world has been built.
    environment.trackTopBandMade = [&](CorvaneDrawNode* band) { reportedTrackTop = band; };
    objects->setEnvironment(environment);
    objects->setScoreBoardConfiguration(engine::Dictionary::create());
    objects->createWorldForGamePlay();
    // These objects were never added to a node; the bands hang on the given layer all the same.
    EXPECT_EQ(objects->getParent(), nullptr);
    for (int band = 0; band < LevelStaticObjects::kBandCount; ++band) {
        SCOPED_TRACE(band);
        ASSERT_NE(objects->getBandNode(static_cast<Band>(band)), nullptr);
        EXPECT_EQ(objects->getBandNode(static_cast<Band>(band))->getParent(), layer);
    }
    EXPECT_EQ(reportedTrackTop, objects->getBandNode(LevelStaticObjects::kTrackTop));
    EXPECT_EQ(container->getTrackTopNode(), nullptr) << "the container was not told: it did not hand this down";

    // Without a vertex store there is nothing to build on.
    engine::LogCapture log;
    LevelStaticObjects* bare = LevelStaticObjects::create();
    bare->createWorldForGamePlay();
    // The created flag is set even though no band was made, so it tells that the build ran and not
    // that there is anything to draw. Code that needs a band has to check the node as well.
    EXPECT_TRUE(bare->isWorldCreated());
    EXPECT_EQ(bare->getBandNode(LevelStaticObjects::kTrackTop), nullptr);
    EXPECT_TRUE(log.contains("LevelStaticObjects"));
}

TEST_F(TrackMeshTest, EachColumnIsShadedByTheSlopeFromThePreviousCoverPoint) {
    // Rising by 12 per 200 (lit), flat, falling by 30 (dark), rising by 3 (a little lit).
    const std::vector<Point> cover = {{0, 0}, {200, 12}, {400, 12}, {600, -18}, {800, -15}};
    setCover(cover, kFarStart, kFarFinish);
    createWorld();
    // The slopes are 12 / 200 = 0.06, 0, -30 / 200 = -0.15 held at -0.06, and 3 / 200 = 0.015.
    // Added to 0.94 they give the four factors. Five cover points make four segments and so four
    // columns.
    const float shades[] = {1.0f, 0.94f, 0.88f, 0.955f};
    const StripVertex* band1 = statics()->getBandNode(LevelStaticObjects::kFrontBand1)->getVertColorArray();
    const StripVertex* trim = statics()->getBandNode(LevelStaticObjects::kTrimBand)->getVertColorArray();
    const StripVertex* top = statics()->getBandNode(LevelStaticObjects::kTrackTop)->getVertColorArray();
    for (unsigned column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        const float f = shades[column];
        // The products are cut to whole numbers just as the shading does it; rounding here would
        // put some channels off by one. For example, 202 x 0.94 has to give 189, not 190.
        auto times = [f](Color4B c) {
            return Color4B(static_cast<uint8_t>(c.r * f), static_cast<uint8_t>(c.g * f), static_cast<uint8_t>(c.b * f),
                           255);
        };
        expectColor(band1[2 * column].color, times(kB));
        expectColor(band1[2 * column + 1].color, times(kI));
        expectColor(trim[2 * column].color, times(kW));
        expectColor(trim[2 * column + 1].color, times(kI));
        expectColor(top[2 * column].color, times(kW));
        expectColor(top[2 * column + 1].color, times(kI));
    }
    // The slope kept after the build is that of the last segment, 3 / 200, unclamped because it
    // lies within the limits.
    EXPECT_FLOAT_EQ(statics()->getLastSlope(), 0.015f);
}

TEST_F(TrackMeshTest, ScriptColoursReplaceBuiltInOnesOnlyWhenTheirAlphaIsNotZero) {
    LevelLookSettings& look = container->getLookSettings();
    look.terrainFrontTopColor1 = {10, 200, 30, 1};    // replaces, its alpha is not used
    look.terrainFrontBottomColor1 = {90, 90, 90, 0};  // alpha 0: the built-in colour stays
    look.terrainRaceTrackTopColor = {250, 252, 255, 255};
    look.terrainBackgroundBottomColor = {0, 0, 0, 128};  // black, made opaque by the shading
    setCover(flatCover(3), kFarStart, kFarFinish);
    // The look settings must be changed before this call, because the bands get their vertex
    // colours while they are built.
    createWorld();

    // This is the merged set before shading, so the script colour still carries its own alpha of
    // 1. The start line entry was not set by the script and shows that untouched entries keep
    // their built-in value.
    const RaceTrackColors colors = statics()->getTerrain0TrackColors();
    expectColor(colors.frontTop1, {10, 200, 30, 1});
    expectColor(colors.frontBottom1, kI);
    expectColor(colors.raceTrackTop, {250, 252, 255, 255});
    expectColor(colors.startLineFront, {0, 100, 0, 255});

    struct Row {
        const char* what;
        Band band;
        unsigned vertex;
        Color4B expected;  // shaded for a flat track, 0.94
    };
    // With the flat factor of 0.94, the script's 10, 200, 30 becomes 9.4, 188 and 28.2, cut to 9,
    // 188, 28. Vertex 0 is the upper edge of the first column and vertex 1 its lower edge.
    const Row rows[] = {
        {"band 1 top from the script", LevelStaticObjects::kFrontBand1, 0, {9, 188, 28, 255}},
        {"band 1 bottom built in", LevelStaticObjects::kFrontBand1, 1, {201, 223, 236, 255}},
        {"track top from the script", LevelStaticObjects::kTrackTop, 0, {235, 236, 239, 255}},
        {"sign plane bottom from the script", LevelStaticObjects::kSignPlane, 1, {0, 0, 0, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectColor(statics()->getBandNode(row.band)->getVertColorArray()[row.vertex].color, row.expected);
    }
}

TEST_F(TrackMeshTest, TheDeepestBandOfTheOtherAreasEndsInOpaqueBlack) {
    for (unsigned terrain : {1u, 2u}) {
        SCOPED_TRACE(terrain);
        // The fixture's container was created for terrain 0, so each of the other areas gets a
        // container of its own, created after the terrain number is set. TearDown puts the number
        // back to 0.
        SelectLevelScene::setTerrainNumber(terrain);
        LevelContainer* other = LevelContainer::create();
        ASSERT_NE(other, nullptr);
        other->initWorldUsingOpenGLCustomDrawing();
        LevelVertices* vertices = other->getLevelVerticesPtr();
        // The setCover helper writes only to the fixture's own store, so this store is filled by
        // hand. The count is a separate field and has to match the length of the vector.
        vertices->groundCoverVerts = flatCover(4);
        vertices->groundCoverVertsCount = 4;
        vertices->vehicleStartPoint = kFarStart;
        vertices->vehicleFinishPoint = kFarFinish;
        other->getLevelStaticObjectsPtr()->setScoreBoardConfiguration(engine::Dictionary::create());
        other->getLevelStaticObjectsPtr()->createWorldForGamePlay();
        const StripVertex* band3 =
            other->getLevelStaticObjectsPtr()->getBandNode(LevelStaticObjects::kFrontBand3)->getVertColorArray();
        expectColor(band3[1].color, {0, 0, 0, 255});
    }
}

TEST_F(TrackMeshTest, StartAndFinishMarksAreDrawnUnshadedOnTheTrackTop) {
    // Start point at x 1000: the start mark spans x 1300 to 1700. Finish at 3000: 2800 to 3200.
    std::vector<Point> cover;
    // The cover climbs 30 per 200, a slope of 0.15 that is held at 0.06. The factor is then 1.0,
    // so columns outside the marks show their base colours unchanged.
    for (int i = 0; i < 25; ++i) cover.emplace_back(200.0f * static_cast<float>(i), 30.0f * static_cast<float>(i));
    setCover(cover, Point(1000, 0), Point(3000, 0));
    createWorld();
    const CorvaneDrawNode* top = statics()->getBandNode(LevelStaticObjects::kTrackTop);
    const StripVertex* v = top->getVertColorArray();
    const Color4B lit[2] = {kW, kI};  // rising steeply: full colour
    for (unsigned column = 0; column < top->getTriangleStripVertexCount(); ++column) {
        const float x = v[2 * column].x;
        SCOPED_TRACE(x);
        // The start mark runs from 300 to 700 beyond the start point and the finish mark from 200
        // before to 200 beyond the finish point. With columns every 200, the first covers x 1400
        // and 1600, the second 2800, 3000 and 3200.
        if (x >= 1300 && x <= 1700) {
            expectColor(v[2 * column].color, {0, 100, 0, 255});
            expectColor(v[2 * column + 1].color, {200, 200, 200, 255});
        } else if (x >= 2800 && x <= 3200) {
            expectColor(v[2 * column].color, {255, 150, 150, 255});
            expectColor(v[2 * column + 1].color, {200, 200, 200, 255});
        } else {
            expectColor(v[2 * column].color, lit[0]);
            expectColor(v[2 * column + 1].color, lit[1]);
        }
    }
    // The marks are on the track top only.
    expectColor(statics()->getBandNode(LevelStaticObjects::kFrontBand1)->getVertColorArray()[2 * 7].color, kB);
}

TEST_F(TrackMeshTest, WhereTheMarksOverlapTheStartMarkWins) {
    // The start mark spans x 1300 to 1700 and the finish mark 1400 to 1800. The track is flat
    // here, so shading would turn the green of 100 into 94; the expected 100 also proves that
    // marks are left unshaded.
    setCover(flatCover(12), Point(1000, 0), Point(1600, 0));
    createWorld();
    const StripVertex* v = statics()->getBandNode(LevelStaticObjects::kTrackTop)->getVertColorArray();
    // Cover point 8 (x 1600) is in both marks; cover point 9 (x 1800) only in the finish mark.
    expectColor(v[2 * 7].color, {0, 100, 0, 255});
    // x 1800 is exactly the far edge of the finish mark, so this also checks that the edge belongs
    // to the mark.
    expectColor(v[2 * 8].color, {255, 150, 150, 255});
}

/// Signs on a script-built track: two posts with boards, one of them tilted.
class TrackSignsTest : public TrackWorldTest {
protected:
    void build(const std::string& signLines) {
        // Track is laid before and after the signs, because a sign stands on a column ahead of its
        // own position and needs ground there.
        buildScript("point,2000,0\n" + signLines + "point,2000,0\npoint,2000,0\n");
        createWorld();
    }
    /// The sign plane column a sign at `x` stands on: two past the last column left of `x`.
    const StripVertex& columnFor(float x) const {
        const CorvaneDrawNode* plane = statics()->getBandNode(LevelStaticObjects::kSignPlane);
        const StripVertex* v = plane->getVertColorArray();
        // The search starts at column 0 even when x lies left of it. With columns at 200, 400, 600
        // and 800, a sign at x = 500 stops at the 400 column, and the result is the one at 800.
        unsigned k = 0;
        while (k + 1 < plane->getTriangleStripVertexCount() && v[2 * (k + 1) + 1].x < x) ++k;
        // Nothing limits the index here, so x must have at least two more columns after the one
        // found. The reference points into the node's own vertex array and is good only as long as
        // that array stays in place.
        return v[2 * (k + 2)];
    }
};

TEST_F(TrackSignsTest, PostAndBoardStandOnTheSignPlaneTwoColumnsAhead) {
    container->getLookSettings().vehicleTint = {200, 180, 160};
    // The fields are the board's frame, its x and y scale and its rotation, followed by the same
    // four for the post.
    build("sign,signArrowRight.png,1.5,1.25,10,signPostWood.png,2,3,0\n");
    const std::vector<engine::Sprite*>& sprites = statics()->getSignSprites();
    ASSERT_EQ(sprites.size(), 2u);
    // For each sign the post comes first in the list and its board follows.
    const engine::Sprite* post = sprites[0];
    const engine::Sprite* board = sprites[1];
    // The sign's x is read back from the store instead of being worked out here, so the test does
    // not depend on how the builder places points.
    const float signX = dynamic_cast<engine::Dictionary*>(store()->signs->objectAtIndex(0))->floatForKey("x");
    const StripVertex& ground = columnFor(signX);
    EXPECT_GT(ground.x, signX);

    EXPECT_EQ(post->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(post->getPositionX(), ground.x);
    // The post is anchored at its bottom centre, so this is its foot, sunk 5 below the sign
    // plane's upper edge.
    EXPECT_FLOAT_EQ(post->getPositionY(), ground.y - 5);
    EXPECT_FLOAT_EQ(post->getVertexZ(), -60);
    EXPECT_FLOAT_EQ(post->getScaleX(), 2);
    EXPECT_FLOAT_EQ(post->getScaleY(), 3);
    EXPECT_EQ(post->getZOrder(), -60);
    // On the tip of the 100-point post, three times its height up.
    EXPECT_EQ(board->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_NEAR(board->getPositionX(), ground.x, 1e-3);
    // The frame is 100 high and scaled by 3, so the tip is 300 above the foot. The board is
    // centred on that point.
    EXPECT_NEAR(board->getPositionY(), ground.y - 5 + 300, 1e-3);
    EXPECT_FLOAT_EQ(board->getVertexZ(), -59);
    EXPECT_FLOAT_EQ(board->getRotation(), 10);
    EXPECT_FLOAT_EQ(board->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(board->getScaleY(), 1.25f);
    EXPECT_EQ(board->getZOrder(), -59);
    EXPECT_EQ(post->getColor(), engine::Color3B(200, 180, 160));
    EXPECT_EQ(board->getColor(), engine::Color3B(200, 180, 160));
}

TEST_F(TrackSignsTest, ABoardFollowsTheTiltOfItsPost) {
    build("sign,signArrowRight.png,1,1,0,signPostWood.png,1,2,30\n");
    const std::vector<engine::Sprite*>& sprites = statics()->getSignSprites();
    ASSERT_EQ(sprites.size(), 2u);
    // With a post scale of 2, the expected offset is 200 x sin 30 = 100 across and 200 x cos 30 =
    // 173.205 up.
    const engine::Vec2 offset = sprites[1]->getPosition() - sprites[0]->getPosition();
    // 200 points along a post leaning 30 degrees clockwise: to the right and up.
    EXPECT_NEAR(offset.x, 100.0f, 1e-2);
    EXPECT_NEAR(offset.y, 173.205f, 1e-2);
    EXPECT_FLOAT_EQ(sprites[0]->getRotation(), 30);
}

TEST_F(TrackSignsTest, ASignLeftOfEveryColumnStandsOnColumnTwo) {
    setCover(flatCover(10), kFarStart, kFarFinish);
    // The sign is put into the store directly, because it has to lie left of the whole track. No
    // rotation is given; the post's x does not depend on one, as it turns about its foot.
    engine::Dictionary* sign = engine::Dictionary::create();
    sign->setObject(engine::Float::create(-5000), "x");
    sign->setObject(engine::String::create("signArrowRight.png"), "signSpriteName");
    sign->setObject(engine::String::create("signPostWood.png"), "postSpriteName");
    for (const char* key : {"signScaleX", "signScaleY", "postScaleX", "postScaleY"}) {
        sign->setObject(engine::Float::create(1), key);
    }
    ASSERT_NE(store()->signs, nullptr);
    store()->signs->addObject(sign);
    createWorld();
    // The column search stays at 0 for this sign and the two columns ahead are added as usual,
    // which leads to x = 3 x 200 = 600.
    ASSERT_EQ(statics()->getSignSprites().size(), 2u);
    // Column 2 belongs to cover point 3.
    EXPECT_FLOAT_EQ(statics()->getSignSprites()[0]->getPositionX(), 600);
}

TEST_F(TrackSignsTest, ASignNamingAMissingFrameIsLeftOutWithALogLine) {
    engine::LogCapture log;
    // Only the third sign has both frames. One unknown frame drops the whole sign: if just the
    // unknown half were skipped, four sprites would remain instead of two.
    build(
        "sign,signNoSuchBoard.png,1,1,0,signPostWood.png,1,1,0\n"
        "sign,signArrowRight.png,1,1,0,signNoSuchPost.png,1,1,0\n"
        "sign,signArrowRight.png,1,1,0,signPostWood.png,1,1,0\n");
    EXPECT_EQ(statics()->getSignSprites().size(), 2u);
    EXPECT_TRUE(log.contains("no sprite frame \"signNoSuchBoard.png\""));
    EXPECT_TRUE(log.contains("no sprite frame \"signNoSuchPost.png\""));
}

}  // namespace
