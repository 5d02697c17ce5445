// The track minimap without GL: how it rounds the vehicle's x, looks up profile indices, which
// segments it draws and clips, its panel layout, and its scheduled redraw in a real race.
#include "game/race/RaceTrackGPSMapLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/TestFiles.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/render/PixelBuffer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/draw/CorvaneDrawNode.h"
#include "game/draw/CorvaneLineDrawNode.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelContainer.h"
#include "race/FixtureRaceTest.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Map points per world unit. One 200-unit column spans 1.125 map points, the x spacing that the
// clipping expectations further down write out as numbers.
constexpr float kScale = RaceTrackGPSMapLayer::kMapScale;

/// A track-top band whose column i has its ground point at (x0 + 200 i, heights[i]); the upper
/// point of each pair lies elsewhere, so a map that read the wrong one would show it.
CorvaneDrawNode* trackTopBand(const std::vector<float>& heights, float x0 = 0) {
    // The node comes from create() and is handed on without a release here. The fixture's pool
    // scope is in place before each test body runs.
    CorvaneDrawNode* node = CorvaneDrawNode::create();
    for (size_t i = 0; i < heights.size(); ++i) {
        const float x = x0 + 200.0f * static_cast<float>(i);
        // Each call appends one column as a pair: the raised point first, the ground point second.
        // Ground points therefore sit at odd places in the vertex array, column i at 2i + 1. The
        // 9999 offset in y and the 50 in x make a mix-up of the two visible in both coordinates.
        node->drawTrackSegment({x + 50, heights[i] + 9999, 0}, {x, heights[i], -600}, {1, 2, 3, 255}, {4, 5, 6, 255});
    }
    return node;
}

// Every height is 0, so for a vehicle also at height 0 the map line is level and no segment is
// clipped. Tests using it can count segments by column number alone.
CorvaneDrawNode* flatBand(unsigned points) { return trackTopBand(std::vector<float>(points, 0.0f)); }

/// The drawn segments as pairs of vertices (map points).
struct Segment {
    float x1, y1, x2, y2;
};
// Reads the line node's vertices as independent pairs, two per segment, so joined segments repeat
// their shared point. Four profile points with three drawn give 2 segments and 4 vertices.
std::vector<Segment> segmentsOf(const RaceTrackGPSMapLayer* map) {
    const CorvaneLineDrawNode* line = map->getLineNode();
    std::vector<Segment> segments;
    const StripVertex* v = line->getVertColorArray();
    // Testing i + 1 against the count, instead of i against count - 1, keeps the unsigned
    // arithmetic from wrapping when nothing has been drawn.
    for (unsigned i = 0; i + 1 < line->getVertexCount(); i += 2) {
        segments.push_back({v[i].x, v[i].y, v[i + 1].x, v[i + 1].y});
    }
    return segments;
}

class RaceTrackGPSMapLayerTest : public ::testing::Test {
protected:
    // Each test starts from a reset director and a known 640 x 360 screen, whatever ran before it
    // in the process. The screen has to be set before a map is created, because the layout test
    // reads the panel's scale and position straight after creation.
    void SetUp() override {
        engine::Director::getInstance()->reset();
        setScreen(640, 360);
    }
    // Runs while the view member still exists. The director was given that member's address, and
    // members are destroyed only after TearDown returns.
    void TearDown() override { engine::Director::getInstance()->reset(); }

    void setScreen(float width, float height) {
        view.setFrameSize(engine::Size(width, height));
        engine::Director::getInstance()->setOpenGLView(&view);
    }

    // Declared first, so it is built before the files and the view and destroyed after them. Keep
    // it at the top when adding members.
    engine::AutoreleasePool::Scope pool;
    TestFiles files;
    // This size is only the constructor's argument; SetUp replaces it with 640 x 360 before a test
    // body runs.
    engine::GLView view{engine::Size(1280, 720)};
};

// Positive x goes up once its remainder reaches 100: 299 leaves 99 and gives 200, 300 leaves 100
// and gives 400. A negative remainder does not reach that threshold, so -150 gives 0 and -399
// gives -200. Fractions behave as if x were first taken down to a whole number: 99.9 counts as 99
// and gives 0, -399.5 counts as -400. NaN gives 0 and huge values stop at a thousand million
// either way, since converting a float outside int's range is undefined in C++.
TEST(RaceTrackGPSMapRounding, MovesXToTheNearestStepOfTwoHundredWithTheRemaindersSign) {
    const struct {
        float x;
        int expected;
    } cases[] = {
        {350, 400},
        {299, 200},
        {-150, 0},
        {0, 0},
        {99.9f, 0},
        {100, 200},
        {199.5f, 200},
        {200, 200},
        {300, 400},
        {12345, 12400},
        {-50, 0},
        {-250, -200},
        {-399, -200},
        {-100, 0},
        {-301, -200},
        {-399.5f, -400},
        {kNaN, 0},
        {1e20f, 1000000000},
        {-1e20f, -1000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RaceTrackGPSMapLayer::roundToProfileStep(c.x), c.expected);
    }
}

TEST_F(RaceTrackGPSMapLayerTest, ProfileIsTheGroundPointOfEveryColumnInAppendOrder) {
    // Starting at 400 shows that the profile keeps the columns' own x instead of numbering them
    // from zero. The negative middle height shows that the points are neither sorted nor clamped.
    RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(trackTopBand({10, -20, 30}, 400));
    ASSERT_NE(map, nullptr);
    const std::vector<engine::Point>& profile = map->getTrackProfile();
    ASSERT_EQ(profile.size(), 3u);
    EXPECT_EQ(profile[0], engine::Point(400, 10));
    EXPECT_EQ(profile[1], engine::Point(600, -20));
    EXPECT_EQ(profile[2], engine::Point(800, 30));
}

// The division cuts off the fraction without rounding, so 399.9 gives 1 and 400 gives 2. This
// differs from roundToProfileStep, which would take 399.9 to 400. The result is held to 0 and 9
// for ten points, and NaN gives 0.
TEST_F(RaceTrackGPSMapLayerTest, IndexIsTheIntegerPartOverTwoHundredWithinTheProfile) {
    RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(flatBand(10));
    ASSERT_NE(map, nullptr);
    const struct {
        float x;
        unsigned expected;
    } cases[] = {
        {-5000, 0}, {-199.9f, 0}, {0, 0},    {199.9f, 0}, {200, 1},   {399.9f, 1}, {400, 2},
        {1799, 8},  {1800, 9},    {1999, 9}, {5000, 9},   {1e30f, 9}, {-1e30f, 0}, {kNaN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(map->getArrayIndexForXCoord(c.x), c.expected);
        // The height lookup returns the stored point at that index, with no interpolation between
        // columns: x = 199.9 still gives the point at 0.
        EXPECT_EQ(map->getTrackHeightAtXCoord(c.x), map->getTrackProfile()[c.expected]);
    }
}

TEST_F(RaceTrackGPSMapLayerTest, AnEmptyProfileLooksUpTheOriginAndDrawsNothing) {
    // Covers both ways to have no track: no node at all, and a node without vertices. The casts
    // give both list entries one type, which the braced list needs for its element type to be
    // deduced.
    for (const CorvaneDrawNode* node : {static_cast<const CorvaneDrawNode*>(nullptr),
                                        static_cast<const CorvaneDrawNode*>(CorvaneDrawNode::create())}) {
        RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(node);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getArrayIndexForXCoord(5000), 0u);
        EXPECT_EQ(map->getTrackHeightAtXCoord(5000), engine::Point(0, 0));
        map->updateGPSMapWithVehiclePosition({5000, 0});
        EXPECT_EQ(map->getLineNode()->getVertexCount(), 0u);
    }
}

TEST_F(RaceTrackGPSMapLayerTest, NearTheStartTheProfileIsDrawnFromItsFirstPoint) {
    // Points at 0, 200, ...; a vehicle at 5000 looks back to -7500, before the track.
    RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(flatBand(40));
    map->updateGPSMapWithVehiclePosition({5000, 0});
    const std::vector<Segment> segments = segmentsOf(map);
    ASSERT_EQ(segments.size(), 38u) << "points 0 to 38 joined, the last point (39) left out";
    // Map x is measured from the first point drawn, not from the nominal window edge 12500 behind
    // the vehicle. The line therefore starts at the panel's left edge even where the window
    // reaches back past the track.
    EXPECT_FLOAT_EQ(segments.front().x1, 0);
    EXPECT_FLOAT_EQ(segments.front().x2, 200 * kScale);
    EXPECT_FLOAT_EQ(segments.back().x2, 38 * 200 * kScale);
    for (const Segment& s : segments) {
        EXPECT_FLOAT_EQ(s.y1, RaceTrackGPSMapLayer::kVehicleMapY);
        EXPECT_FLOAT_EQ(s.y2, RaceTrackGPSMapLayer::kVehicleMapY);
    }
}

// The start index comes from both helpers in turn: round the vehicle's x to a step, subtract
// 12500, then divide by 200 and drop the fraction. For 100000 that is 87500 / 200 = 437.5, hence
// point 437.
TEST_F(RaceTrackGPSMapLayerTest, FarAlongTheWindowStartsTwelveThousandFiveHundredBehindAndSpans225Points) {
    RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(flatBand(1000));
    const struct {
        float vehicleX;
        unsigned firstIndex;
    } cases[] = {
        {100000, 437},  // 100000 - 12500 = 87500: point 437 at 87400
        {100099, 437},  // rounds down to 100000
        {100100, 438},  // rounds up to 100200: 87700, point 438
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vehicleX);
        map->updateGPSMapWithVehiclePosition({c.vehicleX, 0});
        const std::vector<Segment> segments = segmentsOf(map);
        // Points first ... first + 224 joined; first + 225 is the last one looked at, not drawn.
        ASSERT_EQ(segments.size(), 224u);
        EXPECT_FLOAT_EQ(segments.front().x1, 0);
        // 224 steps of 1.125 make 252 map points, which is more than the panel's content width of
        // 230.
        EXPECT_FLOAT_EQ(segments.back().x2, 224 * 200 * kScale);
        // The vehicle's own place in the panel, whatever the track.
        EXPECT_NEAR((c.vehicleX - 200.0f * c.firstIndex) * kScale, 12500 * kScale, 200 * kScale);
    }
}

// With n points, n - 1 are joined, giving n - 2 segments: 5 points give 3. One point must give 0
// as well, where n - 2 in unsigned arithmetic would wrap to a huge count.
TEST_F(RaceTrackGPSMapLayerTest, TheFinalPointOfAShortTrackIsNeverReached) {
    const struct {
        unsigned points;
        size_t segments;
    } cases[] = {{1, 0}, {2, 0}, {3, 1}, {5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(flatBand(c.points));
        map->updateGPSMapWithVehiclePosition({400, 0});
        EXPECT_EQ(segmentsOf(map).size(), c.segments);
    }
}

// A segment is drawn only if its end point lies inside the band. A start point outside is moved
// vertically to the nearer edge and keeps its x, so no crossing point is computed.
TEST_F(RaceTrackGPSMapLayerTest, SegmentsLeavingThePlotBandAreDroppedAndComeBackFromTheClampedPoint) {
    // Map y = height x s + 71.5 for a vehicle at height 0: the band [10, 110] holds heights from
    // -10933.3 to 6844.4.
    const float high = 8000;    // map y 116.5: above the band
    const float low = -12000;   // map y 4: below it
    const float top = 6844.0f;  // just inside
    const float y0 = RaceTrackGPSMapLayer::kVehicleMapY;
    const float yTop = top * kScale + y0;
    // Trace of "a peak above the band": points 0 to 3 are used. Segment 0-1 ends at map y 116.5
    // and is dropped, 1-2 starts from (1.125, 110) and is drawn down to 71.5, and 2-3 is drawn
    // whole. In "above, then straight below", both 0-1 and 1-2 end outside, so only 2-3 remains,
    // starting from the lower edge at 10.
    const struct {
        const char* name;
        std::vector<float> heights;  // the last point is never drawn
        std::vector<Segment> expected;
    } cases[] = {
        {"all inside", {0, top, 0, 0}, {{0, y0, 1.125f, yTop}, {1.125f, yTop, 2.25f, y0}}},
        {"a peak above the band", {0, high, 0, 0, 0}, {{1.125f, 110, 2.25f, y0}, {2.25f, y0, 3.375f, y0}}},
        {"a dip below the band", {0, low, 0, 0}, {{1.125f, 10, 2.25f, y0}}},
        {"starting above the band", {high, 0, 0, 0}, {{0, 110, 1.125f, y0}, {1.125f, y0, 2.25f, y0}}},
        {"above, then straight below", {0, high, low, 0, 0}, {{2.25f, 10, 3.375f, y0}}},
        {"nothing inside", {high, high, low, low}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(trackTopBand(c.heights));
        map->updateGPSMapWithVehiclePosition({0, 0});
        const std::vector<Segment> segments = segmentsOf(map);
        // Must stop the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(segments.size(), c.expected.size());
        for (size_t i = 0; i < segments.size(); ++i) {
            SCOPED_TRACE(i);
            // The tolerance is far smaller than the 0.0025 between the "just inside" point at
            // 109.9975 and the edge at 110, so a point wrongly moved to the edge would fail.
            EXPECT_NEAR(segments[i].x1, c.expected[i].x1, 1e-4f);
            EXPECT_NEAR(segments[i].y1, c.expected[i].y1, 1e-4f);
            EXPECT_NEAR(segments[i].x2, c.expected[i].x2, 1e-4f);
            EXPECT_NEAR(segments[i].y2, c.expected[i].y2, 1e-4f);
        }
    }
}

TEST_F(RaceTrackGPSMapLayerTest, HeightsAreRelativeToTheVehicleAndEachRedrawReplacesTheLast) {
    RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(trackTopBand({500, 500, 500, 500}));
    map->updateGPSMapWithVehiclePosition({0, 500});
    ASSERT_EQ(segmentsOf(map).size(), 2u);
    EXPECT_FLOAT_EQ(segmentsOf(map)[0].y1, RaceTrackGPSMapLayer::kVehicleMapY);
    map->updateGPSMapWithVehiclePosition({0, 1300});
    // Still two segments, where a redraw that added to the old line would leave four.
    ASSERT_EQ(segmentsOf(map).size(), 2u);
    EXPECT_FLOAT_EQ(segmentsOf(map)[0].y1, RaceTrackGPSMapLayer::kVehicleMapY - 800 * kScale);
    // A position that is not a number keeps the picture.
    map->updateGPSMapWithVehiclePosition({kNaN, 0});
    EXPECT_EQ(segmentsOf(map).size(), 2u);
}

// The expected scales follow 0.7 x height / 640, held between 0.4 and 1.3. A height of 720 gives
// 0.7875, 360 would give 0.39375 and is raised to 0.4, and 1440 would give 1.575 and is cut to
// 1.3.
TEST_F(RaceTrackGPSMapLayerTest, ThePanelScalesWithTheWindowHeightAndSitsAtTheBottomCentre) {
    const struct {
        float width, height;
        float scale;
    } cases[] = {{640, 360, 0.4f}, {1280, 640, 0.7f}, {1280, 720, 0.7875f}, {2560, 1440, 1.3f}, {320, 200, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        setScreen(c.width, c.height);
        RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(nullptr);
        ASSERT_NE(map, nullptr);
        EXPECT_FLOAT_EQ(map->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(map->getScaleY(), c.scale);
        // 115 is half the unscaled width of 230. At 640 x 360 the left edge is 320 - 115 x 0.4 =
        // 274.
        EXPECT_FLOAT_EQ(map->getPositionX(), c.width / 2 - 115 * c.scale);
        EXPECT_FLOAT_EQ(map->getPositionY(), 0);
        EXPECT_EQ(map->getContentSize(), engine::Size(230, 120));
        // Centred: its scaled width is split evenly about the middle of the screen.
        const engine::Rect box = map->boundingBox();
        EXPECT_NEAR(box.getMidX(), c.width / 2, 1e-3f);
        EXPECT_NEAR(box.getMinY(), 0, 1e-3f);
    }
}

TEST_F(RaceTrackGPSMapLayerTest, TheBackgroundCoversThePanelAndTheLineLiesOverIt) {
    engine::PixelBuffer picture;
    picture.width = 115;
    picture.height = 40;
    picture.rgba.assign(115 * 40 * 4, 128);
    // The picture has to be on disk before the map is created, since the sprite is checked right
    // after creation with no further loading step.
    ASSERT_TRUE(picture.writePng(files.resources() + RaceTrackGPSMapLayer::kBackgroundImage));
    RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->getMissingArtwork().empty());
    engine::Sprite* background = map->getBackgroundSprite();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getParent(), map);
    EXPECT_EQ(background->getZOrder(), 100);
    EXPECT_EQ(background->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(background->getPosition(), engine::Vec2(-5, 0));
    // The picture is stretched to the 230 x 120 panel and then enlarged by 1.15: 230 / 115 = 2 and
    // 120 / 40 = 3. The odd picture shape makes the two factors differ, so swapped axes would
    // fail.
    EXPECT_FLOAT_EQ(background->getScaleX(), 2 * 1.15f);
    EXPECT_FLOAT_EQ(background->getScaleY(), 3 * 1.15f);
    CorvaneLineDrawNode* line = map->getLineNode();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getParent(), map);
    // Higher than the background's 100, which is what puts the line on top; both are children of
    // the map.
    EXPECT_EQ(line->getZOrder(), 10000);
    EXPECT_FLOAT_EQ(line->getLineWidth(), 2);
}

// No picture is written here, so creation must succeed with a null sprite. Code that uses
// getBackgroundSprite() has to allow for that, while the line node works as usual: five points,
// three segments.
TEST_F(RaceTrackGPSMapLayerTest, WithoutItsPictureTheMapStillDrawsAndNamesWhatIsMissing) {
    RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(flatBand(5));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getBackgroundSprite(), nullptr);
    EXPECT_EQ(map->getMissingArtwork(), "gpsMap.png");
    map->updateGPSMapWithVehiclePosition({400, 0});
    EXPECT_EQ(segmentsOf(map).size(), 3u);
}

TEST_F(RaceTrackGPSMapLayerTest, LinesAreGreyAndLieInThePanelPlane) {
    RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(flatBand(4));
    map->updateGPSMapWithVehiclePosition({0, 0});
    const CorvaneLineDrawNode* line = map->getLineNode();
    // Four points give two segments of two vertices each. The fixed count also keeps the loop
    // below from passing without checking anything.
    ASSERT_EQ(line->getVertexCount(), 4u);
    for (unsigned i = 0; i < line->getVertexCount(); ++i) {
        EXPECT_EQ(line->getVertColorArray()[i].color, engine::Color4B(200, 200, 200, 255));
        EXPECT_EQ(line->getVertColorArray()[i].z, 0.0f);
    }
}

// In a real race: the HUD's minimap and the scheduled redraw around the player's vehicle.
class RaceTrackGPSMapInRaceTest : public FixtureRaceTest {};

TEST_F(RaceTrackGPSMapInRaceTest, TheHudCarriesTheMinimapOfTheRacesTrackTop) {
    ASSERT_NE(startRace(), nullptr);
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    ASSERT_NE(hud, nullptr);
    RaceTrackGPSMapLayer* minimap = nullptr;
    // Walks all children instead of stopping at the first match, so a second minimap would be
    // noticed.
    for (engine::Node* child : hud->getChildren()) {
        if (auto* map = dynamic_cast<RaceTrackGPSMapLayer*>(child)) {
            EXPECT_EQ(minimap, nullptr) << "one minimap";
            minimap = map;
        }
    }
    ASSERT_NE(minimap, nullptr);
    EXPECT_EQ(minimap->getParent(), hud);
    EXPECT_EQ(minimap->getZOrder(), 10000);
    const CorvaneDrawNode* trackTop = CorvaneGameManager::sharedManager()->getLevelContainerPtr()->getTrackTopNode();
    ASSERT_NE(trackTop, nullptr);
    // At least two columns are needed, because the checks below read profile point 1 and vertex 3.
    ASSERT_GT(trackTop->getTriangleStripVertexCount(), 1u);
    // The strip's count equals the number of columns here, not of single vertices: the ground
    // point of column 1 is at array index 2 x 1 + 1 = 3.
    ASSERT_EQ(minimap->getTrackProfile().size(), trackTop->getTriangleStripVertexCount());
    const StripVertex& ground = trackTop->getVertColorArray()[3];
    EXPECT_EQ(minimap->getTrackProfile()[1], engine::Point(ground.x, ground.y));
}

TEST_F(RaceTrackGPSMapInRaceTest, EveryTwentiethOfASecondTheMapFollowsThePlayersVehicle) {
    GamePlayScene* race = startRace();
    ASSERT_NE(race, nullptr);
    ASSERT_NE(vehicle(), nullptr);
    driver.advance(30);
    // With the physics held the vehicle stands still, so the redraw can be compared with one made
    // by hand at its position; a profile of our own, so only the schedule and the vehicle matter.
    race->setIsPhysicsRunning(false);
    const engine::Vec2 position = vehicle()->getFocusPosition();
    std::vector<float> heights;
    // Heights repeat over seven levels from 100 below the vehicle to 80 above it, well inside the
    // plot band. The uneven pattern makes a redraw around another place give different segments,
    // which a flat track would hide.
    for (int i = 0; i < 400; ++i) heights.push_back(position.y + static_cast<float>(i % 7) * 30 - 100);
    const float trackStart = position.x - 20000;
    RaceTrackGPSMapLayer* map = RaceTrackGPSMapLayer::createWithTrackTopNode(trackTopBand(heights, trackStart));
    // The map joins the running scene so that its scheduled redraw is run. The reference below is
    // left out of the scene and is drawn by the explicit call.
    engine::Director::getInstance()->getRunningScene()->addChild(map);

    RaceTrackGPSMapLayer* reference = RaceTrackGPSMapLayer::createWithTrackTopNode(trackTopBand(heights, trackStart));
    reference->updateGPSMapWithVehiclePosition(position);
    const std::vector<Segment> expected = segmentsOf(reference);
    // Without this, a map that drew nothing would match an empty reference.
    ASSERT_FALSE(expected.empty());
    // Drawn as it is made, so the first frame shows it; then again at every tick (cleared by hand
    // in between, so that each redraw shows).
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        // If the vehicle had moved, the reference would no longer be the right picture, so the
        // test stops here instead of reporting wrong coordinates.
        ASSERT_EQ(vehicle()->getFocusPosition(), position) << "the vehicle stood still";
        // The first pass reads what was drawn at creation, before any time has been advanced. The
        // second and third can find segments only if the schedule redrew the line after the
        // previous pass cleared it.
        const std::vector<Segment> drawn = segmentsOf(map);
        ASSERT_EQ(drawn.size(), expected.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_FLOAT_EQ(drawn[i].x1, expected[i].x1);
            EXPECT_FLOAT_EQ(drawn[i].y1, expected[i].y1);
            EXPECT_FLOAT_EQ(drawn[i].y2, expected[i].y2);
        }
        map->getLineNode()->clear();
        driver.advance(4);  // a little over 0.05 s
    }
}

}  // namespace
