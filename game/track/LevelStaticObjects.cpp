// The static world's track mesh and signs. The start and finish line and the scoreboard are in
// LevelStaticObjectsStartFinish.cpp and LevelStaticObjectsScoreBoard.cpp.
#include "game/track/LevelStaticObjects.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/draw/CorvaneDrawNode.h"
#include "game/level/LevelLookSettings.h"
#include "game/level/LevelVertices.h"
#include "game/selection/RaceSelection.h"

// Front bands 1 to 3 step down in order, so each lies over the overlapping top of the one below
// it, and the trim goes over all three.
const int LevelStaticObjects::kBandZOrders[kBandCount] = {-100050, -50, 3000, 2000, 1000, 4000};

namespace {

// Depths of the mesh: the track top runs from the front edge back to kTrackBackZ, where the sign
// plane carries the ground line for the signs.
constexpr float kTrackBackZ = -50.0f;
constexpr float kTrimZ = 2.0f;
// The top edges of front bands 2 and 3 are set back this far, behind the foot of the band above,
// which stands at depth 0 and covers the overlap.
constexpr float kDeepBandTopZ = -10.0f;
// How far down each front band reaches below the track surface.
constexpr float kFrontBand1Depth = 500.0f;
// Ten units less than kFrontBand1Depth: band 1 ends 500 below the track and band 2 already begins
// at 490, so no gap opens at the seam. Bands 2 and 3 overlap in the same way, between 1490 and
// 1500.
constexpr float kFrontBand2Top = 490.0f;
constexpr float kFrontBand2Depth = 1500.0f;
constexpr float kFrontBand3Top = 1490.0f;
constexpr float kFrontBand3Depth = 51500.0f;
constexpr float kTrimDepth = 150.0f;
// The start mark lies this far beyond the start point; both marks reach this far either side.
constexpr float kStartMarkOffset = 500.0f;
constexpr float kLineMarkHalfWidth = 200.0f;

// Signs stand a little in front of the sign plane, and their posts a little into the ground.
constexpr float kSignInFrontOfPlane = 10.0f;
constexpr float kPostIntoGround = 5.0f;
constexpr unsigned kSignColumnAhead = 2;
constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace

LevelStaticObjects* LevelStaticObjects::create() { return engine::createAutoreleased<LevelStaticObjects>(); }

bool LevelStaticObjects::init() {
    if (!Node::init()) return false;
    worldCreated = false;
    lastSlope = 0;
    scoreBoardLineCount = 0;
    resultCount = 0;
    for (int place = 0; place < ScoreBoardSettings::kPlaces; ++place) placeTimes[place] = kNoResultTime;
    return true;
}

// Defaulted here and not in the header, which only forward-declares the engine types its RefPtr
// members hold; their full definitions are included above.
LevelStaticObjects::~LevelStaticObjects() = default;

void LevelStaticObjects::setEnvironment(const Environment& value) { environment = value; }

void LevelStaticObjects::setScoreBoardConfiguration(engine::Dictionary* configuration) {
    scoreBoardConfiguration = configuration;
}

engine::Color3B LevelStaticObjects::vehicleTint() const {
    // White leaves a sprite's own colours unchanged.
    return environment.lookSettings ? environment.lookSettings->vehicleTint : engine::Color3B::white();
}

RaceTrackColors LevelStaticObjects::trackColorsForTerrain(unsigned terrain) const {
    return RaceTrackColors::forTerrain(terrain,
                                       environment.lookSettings ? *environment.lookSettings : LevelLookSettings());
}

void LevelStaticObjects::createWorldForGamePlay() {
    // Set before the store is checked, so isWorldCreated() tells that this call was made, not that
    // a mesh exists.
    worldCreated = true;
    LevelVertices* store = vertices();
    if (!store) {
        engine::log("LevelStaticObjects: no vertex store to build on; no track is drawn");
        return;
    }
    // These are borrowed pointers into the store, not copies; they hold only as long as the store
    // keeps its arrays where they are.
    trackVertsRef = store->raceTrackVerts.data();
    trackVertCountRef = store->raceTrackVertArraySize;
    coverVertsRef = store->getGroundCoverVerts();
    coverVertCountRef = store->getGroundCoverVertsCount();

    const unsigned terrain = RaceSelection::getTerrainNumber();
    // This only logs: the number is still passed on, and the choice of colours is left to
    // RaceTrackColors::forTerrain.
    if (terrain > 2) engine::log("LevelStaticObjects: area %u has no track colours; Canterbury's are used", terrain);
    createTriangleMeshArrayWithColors(trackColorsForTerrain(terrain));
    addStartAndFinishLine();
    addFinishLineScoreBoardAtWorldcoord({store->scoreBoardPoint.x, store->scoreBoardPoint.y, kTrackBackZ});
}

void LevelStaticObjects::createTriangleMeshArrayWithColors(const RaceTrackColors& colors) {
    engine::Node* level = levelLayer();
    LevelVertices* store = vertices();
    if (!level || !store) return;
    for (int band = 0; band < kBandCount; ++band) {
        // A band made by an earlier call is kept, so its node is not added to the layer a second
        // time.
        if (bands[band]) continue;
        bands[band] = CorvaneDrawNode::create();
        if (!bands[band]) return;
        level->addChild(bands[band], kBandZOrders[band]);
    }
    // The band has no columns from this call yet, so the receiver should keep the node and read
    // its vertices later.
    if (environment.trackTopBandMade) environment.trackTopBandMade(bands[kTrackTop]);

    const engine::Point start = store->vehicleStartPoint;
    const engine::Point finish = store->vehicleFinishPoint;
    const engine::Point* cover = store->getGroundCoverVerts();
    const int coverCount = store->getGroundCoverVertsCount();
    // With fewer than two cover points the loop below adds no columns and the slope stays 0.
    // Otherwise it ends as the clamped slope of the last stretch of track.
    lastSlope = 0;
    // Cover point 0 is the top of the start wall: the mesh starts at the wall's foot.
    for (int i = 1; i < coverCount; ++i) {
        const float x = cover[i].x;
        const float y = cover[i].y;
        lastSlope = RaceTrackColors::clampedSlope(x - cover[i - 1].x, y - cover[i - 1].y);
        // One factor per column, taken from the slope leading up to this point, shades all the
        // bands alike, so light and dark stretches line up from the track top down the front.
        const float f = RaceTrackColors::shadeFactorForSlope(lastSlope);
        auto shade = [f](engine::Color4B c) { return RaceTrackColors::shaded(c, f); };

        // Both vertices of the column coincide, so this strip has no area to fill. Its use is to
        // hold the ground line that add3DSignsToVertPlane reads back.
        bands[kSignPlane]->drawTrackSegment({x, y, kTrackBackZ}, {x, y, kTrackBackZ}, shade(colors.backgroundTop),
                                            shade(colors.backgroundBottom));

        engine::Color4B trackFront = shade(colors.raceTrackTop);
        engine::Color4B trackBack = shade(colors.raceTrackBottom);
        // The marks take their colours unshaded, so they look the same on a slope as on the flat.
        // With the start point at x = 1000, columns from 1300 to 1700 get the start mark; a finish
        // at 9000 marks 8800 to 9200. Where both ranges meet, the start mark wins.
        if (std::fabs(start.x + kStartMarkOffset - x) <= kLineMarkHalfWidth) {
            trackFront = colors.startLineFront;
            trackBack = colors.startLineBack;
        } else if (std::fabs(finish.x - x) <= kLineMarkHalfWidth) {
            trackFront = colors.finishLineFront;
            trackBack = colors.finishLineBack;
        }
        bands[kTrackTop]->drawTrackSegment({x, y, 0}, {x, y, kTrackBackZ}, trackFront, trackBack);

        bands[kFrontBand1]->drawTrackSegment({x, y, 0}, {x, y - kFrontBand1Depth, 0}, shade(colors.frontTop1),
                                             shade(colors.frontBottom1));
        bands[kFrontBand2]->drawTrackSegment({x, y - kFrontBand2Top, kDeepBandTopZ}, {x, y - kFrontBand2Depth, 0},
                                             shade(colors.frontTop2), shade(colors.frontBottom2));
        bands[kFrontBand3]->drawTrackSegment({x, y - kFrontBand3Top, kDeepBandTopZ}, {x, y - kFrontBand3Depth, 0},
                                             shade(colors.frontTop3), shade(colors.frontBottom3));
        bands[kTrimBand]->drawTrackSegment({x, y, kTrimZ}, {x, y - kTrimDepth, kTrimZ}, shade(colors.frontTopTrim),
                                           shade(colors.frontBottomTrim));
    }
    // This has to come after the loop, because the signs are placed on the finished vertices of
    // the sign plane.
    add3DSignsToVertPlane(bands[kSignPlane]->getVertColorArray(), bands[kSignPlane]->getTriangleStripVertexCount());
}

engine::Sprite* LevelStaticObjects::sheetSprite(const std::string& frameName, const char* what) {
    // The frame is looked up first so that a missing one costs a log line and a null result, and
    // no sprite is created from an unknown name.
    if (!engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName)) {
        engine::log("LevelStaticObjects: no sprite frame \"%s\" for the %s; it is left out", frameName.c_str(), what);
        return nullptr;
    }
    return engine::Sprite::createWithSpriteFrameName(frameName);
}

void LevelStaticObjects::addToBatch(engine::Sprite* sprite, int zOrder) {
    engine::Node* level = levelLayer();
    // The layer is required even when a batch node is set: without it the sprite is added nowhere.
    if (!level) return;
    if (engine::SpriteBatchNode* batch = environment.vehicleBatchNode) {
        batch->addChild(sprite, zOrder);
    } else {
        // Without the sheet's batch node (no artwork) the sprites are drawn one by one.
        level->addChild(sprite, zOrder);
    }
}

void LevelStaticObjects::add3DSignsToVertPlane(const StripVertex* columns, unsigned columnCount) {
    LevelVertices* store = vertices();
    if (!store || !store->signs || !columns || columnCount == 0) return;
    const engine::Color3B tint = vehicleTint();
    // Entries that are not dictionaries are skipped.
    for (engine::Ref* object : *store->signs) {
        const auto* sign = dynamic_cast<const engine::Dictionary*>(object);
        if (!sign) continue;
        // The scan starts again from column 0 for each sign, so the signs may come in any order,
        // but the columns must run with rising x. It stops at the last column before the sign, or
        // at column 0 when there is none.
        const float signX = sign->floatForKey("x");
        unsigned k = 0;
        // The lower vertex of column k is vertex 2k + 1.
        while (k + 1 < columnCount && columns[2 * (k + 1) + 1].x < signX) ++k;
        // With columns at x = 100, 200, 300, 400 and 500 and a sign at 250, the scan stops at
        // column 1 and the sign goes to column 3, at x = 400. Near the end of the track the last
        // column is the limit. The sign takes the column's x, not its own.
        const unsigned column = std::min(k + kSignColumnAhead, columnCount - 1);
        const StripVertex& ground = columns[2 * column];
        const float depth = ground.z - kSignInFrontOfPlane;

        const std::string postName = sign->stringForKey("postSpriteName");
        const std::string boardName = sign->stringForKey("signSpriteName");
        engine::Sprite* post = sheetSprite(postName, "sign post");
        // The board is looked up only once the post is found, and nothing is added until both
        // exist, so a sign never appears as a bare post or a floating board.
        engine::Sprite* board = post ? sheetSprite(boardName, "sign board") : nullptr;
        if (!post || !board) continue;
        post->setColor(tint);
        board->setColor(tint);

        const float postScaleY = sign->floatForKey("postScaleY");
        const float rotation = sign->floatForKey("rotation");
        // Anchored at the middle of its foot, the post scales and tilts about the point where it
        // enters the ground.
        post->setAnchorPoint({0.5f, 0});
        post->setVertexZ(depth);
        post->setScaleX(sign->floatForKey("postScaleX"));
        post->setScaleY(postScaleY);
        post->setRotation(rotation);
        post->setPosition(ground.x, ground.y - kPostIntoGround);

        // The board sits on the tip of the post and follows its tilt.
        const float h = postScaleY * post->getContentSize().height;
        const float a = rotation * kRadiansPerDegree;
        board->setRotation(sign->floatForKey("signRotation"));
        board->setAnchorPoint({0.5f, 0.5f});
        board->setScaleX(sign->floatForKey("signScaleX"));
        board->setScaleY(sign->floatForKey("signScaleY"));
        board->setVertexZ(depth + 1);
        // The rotation is measured clockwise from upright, hence sine for x and cosine for y. A
        // post 100 high tilted by 30 degrees puts the board's centre 50 to the right of the post's
        // foot and about 86.6 above it.
        board->setPosition(post->getPositionX() + h * std::sin(a), post->getPositionY() + h * std::cos(a));

        // The sign plane lies at depth -50, so the post gets depth and z-order -60 and the board
        // -59, which keeps each board in front of its own post.
        const int zOrder = static_cast<int>(depth);
        addToBatch(post, zOrder);
        addToBatch(board, zOrder + 1);
        signSprites.push_back(post);
        signSprites.push_back(board);
    }
}
