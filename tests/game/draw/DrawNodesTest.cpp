// The custom draw nodes without GL: growth and clearing of their arrays, the append layouts, the
// depth-test reset, the foreground re-initialisation and the shadow band's rules.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/NotificationCenter.h"
#include "engine/runtime/Director.h"
#include "game/draw/CorvaneDrawNode.h"
#include "game/draw/CorvaneLineDrawNode.h"
#include "game/draw/StripVertexArray.h"
#include "game/level/LevelVertices.h"
#include "game/track/CharacterShadow.h"

namespace {

// Gives each test a reset Director and draw counters at zero. The counters are static and outlive
// the nodes, so without the reset the depth-test checks would depend on which tests ran before.
class DrawNodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        CorvaneDrawNode::resetDrawCounter();
        CorvaneLineDrawNode::resetDrawCounter();
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    // Nodes from create are autoreleased into this pool. It is a member, so it is drained when the
    // fixture is destroyed, after TearDown, and the raw pointers in the tests stay valid to the
    // end of the test.
    engine::AutoreleasePool::Scope pool;
};

// Each segment appends two vertices with the same x, so vertices 2i and 2i + 1 both have x equal
// to i. Later checks rely on this: after ten pairs, vertex 19 has x 9.
void appendPairs(CorvaneDrawNode* node, unsigned pairs) {
    for (unsigned i = 0; i < pairs; ++i) {
        const float x = static_cast<float>(i);
        node->drawTrackSegment({x, 1, 0}, {x, 0, -50}, {10, 20, 30, 255}, {40, 50, 60, 255});
    }
}

// Three floats of position fill bytes 0 to 11, four colour bytes follow, and u and v take the last
// eight. A new field or a change of order would move these offsets.
TEST(StripVertexLayout, IsTwentyFourBytesWithColourAtTwelveAndTextureAtSixteen) {
    EXPECT_EQ(sizeof(StripVertex), 24u);
    EXPECT_EQ(offsetof(StripVertex, x), 0u);
    EXPECT_EQ(offsetof(StripVertex, color), 12u);
    EXPECT_EQ(offsetof(StripVertex, u), 16u);
}

TEST_F(DrawNodesTest, NewNodeHoldsFiveHundredTwelveSlotsAndDoublesOnThe257thPair) {
    CorvaneDrawNode* node = CorvaneDrawNode::create();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getCapacity(), 512u);
    EXPECT_EQ(node->getTriangleStripVertexCount(), 0u);
    // 256 pairs are 512 vertices and fill the array exactly. The next pair needs room for 514, so
    // the capacity grows by max(2, 512) to 1024.
    appendPairs(node, 256);
    EXPECT_EQ(node->getCapacity(), 512u);
    appendPairs(node, 1);
    EXPECT_EQ(node->getCapacity(), 1024u);
    // getTriangleStripVertexCount counts pairs, while getVertexCount counts single vertices, hence
    // 257 against 514.
    EXPECT_EQ(node->getTriangleStripVertexCount(), 257u);
    EXPECT_EQ(node->getVertexCount(), 514u);
}

TEST_F(DrawNodesTest, EnsureCapacityGrowsByTheLargerOfRequestAndCapacity) {
    CorvaneDrawNode* node = CorvaneDrawNode::create();
    // The node is empty throughout, so each request is compared with the whole capacity.
    node->ensureCapacity(512);  // exactly fits: no growth
    EXPECT_EQ(node->getCapacity(), 512u);
    node->ensureCapacity(513);  // 512 + max(513, 512)
    EXPECT_EQ(node->getCapacity(), 1025u);
    node->ensureCapacity(5000);  // 1025 + 5000
    EXPECT_EQ(node->getCapacity(), 6025u);
}

TEST_F(DrawNodesTest, ClearKeepsTheCapacityAndMarksTheArrayChanged) {
    CorvaneDrawNode* node = CorvaneDrawNode::create();
    // 300 pairs are 600 vertices, which pushes the capacity to 1024 before the clear, so keeping
    // it differs from going back to the initial 512.
    appendPairs(node, 300);
    const unsigned capacity = node->getCapacity();
    node->clear();
    EXPECT_EQ(node->getTriangleStripVertexCount(), 0u);
    EXPECT_EQ(node->getCapacity(), capacity);
    EXPECT_TRUE(node->getIsDirty());
    appendPairs(node, 3);
    EXPECT_EQ(node->getCapacity(), capacity);
    // The new pairs start again at slot 0: three pairs with x 0, 1 and 2 put x 2 at index 5.
    EXPECT_EQ(node->getVertColorArray()[0].x, 0.0f);
    EXPECT_EQ(node->getVertColorArray()[5].x, 2.0f);
}

TEST_F(DrawNodesTest, TrackSegmentAppendsUpperThenLowerWithTheirColoursAndTextureCoordinates) {
    CorvaneDrawNode* node = CorvaneDrawNode::create();
    // The upper point comes first with texture coordinates (0, 1), then the lower one with (1, 0).
    node->drawTrackSegment({1, 2, 3}, {4, 5, 6}, {1, 2, 3, 4}, {5, 6, 7, 8});
    const StripVertex* v = node->getVertColorArray();
    EXPECT_EQ(v[0].x, 1);
    EXPECT_EQ(v[0].y, 2);
    EXPECT_EQ(v[0].z, 3);
    EXPECT_EQ(v[0].color, engine::Color4B(1, 2, 3, 4));
    EXPECT_EQ(v[0].u, 0);
    EXPECT_EQ(v[0].v, 1);
    EXPECT_EQ(v[1].x, 4);
    EXPECT_EQ(v[1].z, 6);
    EXPECT_EQ(v[1].color, engine::Color4B(5, 6, 7, 8));
    EXPECT_EQ(v[1].u, 1);
    EXPECT_EQ(v[1].v, 0);
    EXPECT_TRUE(node->getIsDirty());
}

// Opacity starts true and is lost with the first vertex whose alpha is below 255. Area starts
// false and needs a complete pair whose two positions differ, even if only in depth.
TEST(StripVertexArrayTest, KnowsWhenItIsOpaqueAndWhenItHasArea) {
    struct Row {
        const char* what;
        std::vector<StripVertex> vertices;
        bool opaque;
        bool hasArea;
    };
    const engine::Color4B solid{10, 20, 30, 255};
    const engine::Color4B seeThrough{0, 0, 0, 80};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Distance between columns does not count: columns at x 0 and x 5 have no area while each
    // one's two vertices coincide. The NaN row counts as having area, because NaN compares unequal
    // even to itself.
    const Row rows[] = {
        {"nothing yet", {}, true, false},
        {"track columns in opaque colours", {{0, 1, 0, solid, 0, 1}, {0, 0, 0, solid, 1, 0}}, true, true},
        {"one see-through vertex", {{0, 1, 0, solid, 0, 1}, {0, 0, 0, seeThrough, 1, 0}}, false, true},
        {"columns with both vertices at one point",
         {{0, 1, -50, solid, 0, 1}, {0, 1, -50, solid, 1, 0}, {5, 2, -50, solid, 0, 1}, {5, 2, -50, solid, 1, 0}},
         true,
         false},
        {"one column apart in depth only",
         {{0, 1, -50, solid, 0, 1}, {0, 1, -50, solid, 1, 0}, {5, 2, -50, solid, 0, 1}, {5, 2, -49, solid, 1, 0}},
         true,
         true},
        {"an upper vertex on its own", {{0, 1, 0, solid, 0, 1}}, true, false},
        {"a broken position", {{nan, 1, 0, solid, 0, 1}, {nan, 1, 0, solid, 1, 0}}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StripVertexArray array;
        // Four is the length of the longest row, so there is room before the first append.
        array.ensureCapacity(4);
        for (const StripVertex& v : row.vertices) array.append(v);
        EXPECT_EQ(array.getIsOpaque(), row.opaque);
        EXPECT_EQ(array.getHasArea(), row.hasArea);
        // Cleared, it is ready for any strip again.
        array.clear();
        // Both answers have to start over, or one see-through vertex would mark every later strip
        // too.
        EXPECT_TRUE(array.getIsOpaque());
        EXPECT_FALSE(array.getHasArea());
    }
}

TEST_F(DrawNodesTest, LineNodeCountsVerticesAndGivesBothEndsOneColour) {
    CorvaneLineDrawNode* lines = CorvaneLineDrawNode::create();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->getCapacity(), 512u);
    EXPECT_EQ(lines->getLineWidth(), 1.0f);
    lines->drawLine({0, 0, 0}, {10, 20, 0}, {9, 8, 7, 6});
    lines->drawLine({10, 20, 0}, {30, 5, 0}, {9, 8, 7, 6});
    // Unlike the track node's strip count, this counts single vertices: two lines give four. The
    // shared point (10, 20) is stored twice, since each line brings both of its ends.
    EXPECT_EQ(lines->getVertexCount(), 4u);
    const StripVertex* v = lines->getVertColorArray();
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].color, engine::Color4B(9, 8, 7, 6));
        EXPECT_EQ(v[i].u, 0);
        EXPECT_EQ(v[i].v, 1);
    }
    EXPECT_EQ(v[3].x, 30);
}

TEST_F(DrawNodesTest, DepthTestIsSwitchedOffOnTheFirstDrawAndEvery300thAfterIt) {
    engine::Director* director = engine::Director::getInstance();
    for (unsigned draw = 0; draw < 901; ++draw) {
        SCOPED_TRACE(draw);
        // Switched on again before each count, so that the state afterwards shows what this one
        // call did.
        director->setDepthTest(true);
        const bool reset = CorvaneDrawNode::countDrawAndResetDepthTest();
        const bool expected = draw == 0 || draw == 300 || draw == 600 || draw == 900;
        EXPECT_EQ(reset, expected);
        EXPECT_EQ(director->isDepthTestEnabled(), !expected);
    }
    // Draws 0 to 900 make 901 counts, whether or not a count switched the test off.
    EXPECT_EQ(CorvaneDrawNode::getDrawCounter(), 901u);
}

TEST_F(DrawNodesTest, LineNodesKeepTheirOwnDrawCounter) {
    engine::Director* director = engine::Director::getInstance();
    // Five track draws come first. With a shared counter the first line draw would be the sixth
    // and would leave the depth test on.
    for (int i = 0; i < 5; ++i) CorvaneDrawNode::countDrawAndResetDepthTest();
    director->setDepthTest(true);
    EXPECT_TRUE(CorvaneLineDrawNode::countDrawAndResetDepthTest());
    EXPECT_FALSE(director->isDepthTestEnabled());
    director->setDepthTest(true);
    EXPECT_FALSE(CorvaneLineDrawNode::countDrawAndResetDepthTest());
    EXPECT_TRUE(director->isDepthTestEnabled());
    EXPECT_EQ(CorvaneLineDrawNode::getDrawCounter(), 2u);
    EXPECT_EQ(CorvaneDrawNode::getDrawCounter(), 5u);
}

TEST_F(DrawNodesTest, ForegroundResetsTheBlendFunctionAndKeepsTheVertices) {
    CorvaneDrawNode* node = CorvaneDrawNode::create();
    CorvaneLineDrawNode* lines = CorvaneLineDrawNode::create();
    appendPairs(node, 10);
    lines->drawLine({0, 0, 0}, {1, 1, 0}, {1, 1, 1, 1});
    node->setBlendFunc(engine::BlendFunc::additive());
    lines->setBlendFunc(engine::BlendFunc::additive());
    lines->setLineWidth(4);
    // The observers run before postNotification returns, so the effects can be checked at once.
    // Blend function and line width go back to their starting values, but the appended vertices
    // have to survive.
    engine::NotificationCenter::getInstance()->postNotification(engine::kEventComeToForeground);
    EXPECT_EQ(node->getBlendFunc(), engine::BlendFunc(engine::BlendFunc::premultipliedAlpha()));
    EXPECT_EQ(lines->getBlendFunc(), engine::BlendFunc(engine::BlendFunc::premultipliedAlpha()));
    EXPECT_EQ(lines->getLineWidth(), 1.0f);
    EXPECT_EQ(node->getTriangleStripVertexCount(), 10u);
    // Ten pairs are 20 vertices, so index 19 is the last one and shows that the content is intact,
    // not just the count.
    EXPECT_EQ(node->getVertColorArray()[19].x, 9.0f);
    EXPECT_TRUE(node->getIsDirty());
    EXPECT_EQ(lines->getVertexCount(), 2u);
}

TEST_F(DrawNodesTest, NodesObserveTheForegroundOnceAndStopWhenDestroyed) {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // Made by hand, not through create, so that the release below is the last one.
    auto* node = new CorvaneDrawNode();
    ASSERT_TRUE(node->init());
    EXPECT_TRUE(centre->hasObserver(node, engine::kEventComeToForeground));
    // Taken after init, so it already includes this node: the second init must leave it as it is,
    // and the release must lower it by one.
    const size_t observers = centre->observerCount();
    centre->postNotification(engine::kEventComeToForeground);  // init again: registers the same observer
    EXPECT_EQ(centre->observerCount(), observers);
    node->release();
    // The node is gone by now, so the count is compared and the pointer is not used again.
    EXPECT_EQ(centre->observerCount(), observers - 1);
}

// --- the vehicle shadow ------------------------------------------------------------------------

class ShadowTest : public DrawNodesTest {
protected:
    void SetUp() override {
        // The base SetUp has to be called by hand, because this override replaces it.
        DrawNodesTest::SetUp();
        vertices = LevelVertices::create();
        ASSERT_NE(vertices, nullptr);
        // A gentle slope: cover point i at (200 i, 10 i).
        for (int i = 0; i < kCoverPoints; ++i) {
            vertices->groundCoverVerts.push_back({200.0f * static_cast<float>(i), 10.0f * static_cast<float>(i)});
        }
        // The count is a field of its own beside the vector and has to be set to match it.
        vertices->groundCoverVertsCount = kCoverPoints;
        vertices->vehicleShadowColor = {0, 0, 0, 44};
    }

    // The shadow's upper limit follows from this number, 100 - 25 = 75, so changing it also shifts
    // the rows of the end-of-track test.
    static constexpr int kCoverPoints = 100;
    LevelVertices* vertices = nullptr;
};

TEST_F(ShadowTest, BandSpansSixCoverPointsTwoUnitsAboveTheGroundTaperingInDepth) {
    CharacterShadow* shadow = CharacterShadow::createWithLevelVertices(vertices);
    ASSERT_NE(shadow, nullptr);
    // x is 10120, and 10120 / 200 = 50.6 gives index 50. The band then runs from two points before
    // it to three after it, 48 to 53.
    shadow->updateShadowPosition({50 * 200 + 120, 0, -10});  // cover index 50
    ASSERT_EQ(shadow->getTriangleStripVertexCount(), 6u);
    const float halfDepths[6] = {100.0f / 3, 50, 100, 100, 100, 50};
    const StripVertex* v = shadow->getVertColorArray();
    for (unsigned k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // Pair k lies on cover point 48 + k, so the first is at (9600, 482) with z from about
        // -43.3 to 23.3. The height comes from the ground, not from the y of 0 passed in.
        const float gx = 200.0f * static_cast<float>(48 + k);
        const float gy = 10.0f * static_cast<float>(48 + k);
        EXPECT_FLOAT_EQ(CharacterShadow::halfDepthAt(k), halfDepths[k]);
        EXPECT_EQ(v[2 * k].x, gx);
        EXPECT_EQ(v[2 * k].y, gy + 2);
        EXPECT_FLOAT_EQ(v[2 * k].z, -10 - halfDepths[k]);
        EXPECT_FLOAT_EQ(v[2 * k + 1].z, -10 + halfDepths[k]);
        EXPECT_EQ(v[2 * k].color, engine::Color4B(0, 0, 0, 44));
        EXPECT_EQ(v[2 * k + 1].color, engine::Color4B(0, 0, 0, 44));
    }
}

TEST_F(ShadowTest, StaysWhereItWasWithinTwentyFiveCoverPointsOfEitherEnd) {
    struct Row {
        float x;
        bool moves;
    };
    // Index 25 and below, and above count - 25 = 75, leave the band alone.
    const Row rows[] = {
        {0, false}, {25 * 200 + 199, false}, {26 * 200, true}, {75 * 200 + 10, true}, {76 * 200, false}, {-500, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        CharacterShadow* shadow = CharacterShadow::createWithLevelVertices(vertices);
        // Index 40 is within the allowed range and puts the first vertex at point 38, x 7600. A
        // row that should move the band must use another index, or it would look unmoved.
        shadow->updateShadowPosition({40 * 200, 0, 0});
        ASSERT_EQ(shadow->getTriangleStripVertexCount(), 6u);
        const float before = shadow->getVertColorArray()[0].x;
        shadow->updateShadowPosition({row.x, 0, 0});
        // A position that is ignored leaves the earlier band standing instead of clearing it.
        EXPECT_EQ(shadow->getTriangleStripVertexCount(), 6u);
        EXPECT_EQ(shadow->getVertColorArray()[0].x != before, row.moves);
    }
}

TEST_F(ShadowTest, NeverGrowsWhenRebuiltEveryFrame) {
    CharacterShadow* shadow = CharacterShadow::createWithLevelVertices(vertices);
    // x runs from 6000 to 7999, index 30 to 39, so each frame rebuilds the band. Without clearing
    // first, 2000 frames of 12 vertices would pile up to 24,000 and outgrow the 512 slots.
    for (int frame = 0; frame < 2000; ++frame) shadow->updateShadowPosition({30.0f * 200 + frame, 0, -10});
    EXPECT_EQ(shadow->getCapacity(), 512u);
    EXPECT_EQ(shadow->getTriangleStripVertexCount(), 6u);
}

TEST_F(ShadowTest, WithoutLevelVerticesItDrawsNothing) {
    CharacterShadow* shadow = CharacterShadow::createWithLevelVertices(nullptr);
    ASSERT_NE(shadow, nullptr);
    // The position is one that draws a band when level vertices are present, so the zero count
    // comes from their absence.
    shadow->updateShadowPosition({40 * 200, 0, 0});
    EXPECT_EQ(shadow->getTriangleStripVertexCount(), 0u);
}

}  // namespace
