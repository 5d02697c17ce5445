/*
 * Builds the small world that the track tests share: blank sprite frames and a retained level
 * container for terrain 0, level 0. A test fills the vertex store either from a script through
 * buildScript or point by point through setCover, and then calls createWorld to turn it into
 * nodes. The store and the static objects are reached through the container, so they can be used
 * only between SetUp and TearDown.
 */
#include "TrackWorld.h"

#include <cstdint>

#include "engine/base/Dictionary.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelVertices.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/LevelContainer.h"
#include "game/track/LevelStaticObjects.h"

namespace {

// Sizes as the generated vehicle sheet has them.
const std::vector<BlankFrame> kFrames = {
    {"startLightTall.png", 0, 0, 30, 215},   {"startLightGreen.png", 40, 0, 28, 28},
    {"startLightRed.png", 80, 0, 28, 28},    {"startFinishSign.png", 120, 0, 60, 200},
    {"scoreBoardPost.png", 200, 0, 48, 320}, {"signArrowRight.png", 260, 0, 64, 48},
    {"signPostWood.png", 340, 0, 12, 100},
};
// The sheet must enclose every frame above; the furthest reach x 352 and y 320.
constexpr int kSheetSize = 512;

}  // namespace

SheetFrames::SheetFrames() : BlankSheetFrames(kSheetSize, kFrames) {}

void TrackWorldTest::SetUp() {
    EngineTest::SetUp();
    // Terrain and level are set before the container is created for them.
    SelectLevelScene::setTerrainNumber(0);
    SelectLevelScene::setLevelNumber(0);
    container = LevelContainer::create();
    ASSERT_NE(container, nullptr);
    // This reference is given back in TearDown.
    container->retain();
    container->initWorldUsingOpenGLCustomDrawing();
    ASSERT_NE(statics(), nullptr);
}

void TrackWorldTest::TearDown() {
    engine::releaseAndClear(container);
    SelectLevelScene::setTerrainNumber(0);
    SelectLevelScene::setLevelNumber(0);
    EngineTest::TearDown();
}

LevelVertices* TrackWorldTest::store() const { return container->getLevelVerticesPtr(); }
LevelStaticObjects* TrackWorldTest::statics() const { return container->getLevelStaticObjectsPtr(); }

void TrackWorldTest::buildScript(const std::string& script) {
    container->getLevelBuilderPtr()->loadLevelForGamePlay(script);
}

void TrackWorldTest::setCover(const std::vector<engine::Point>& cover, engine::Point start, engine::Point finish) {
    LevelVertices* vertices = store();
    vertices->groundCoverVerts = cover;
    vertices->groundCoverVertsCount = static_cast<int>(cover.size());
    vertices->vehicleStartPoint = start;
    vertices->vehicleFinishPoint = finish;
    // The board stands at the last cover point, so the cover must not be empty.
    vertices->scoreBoardPoint = {cover.back().x, cover.back().y, 0};
}

void TrackWorldTest::createWorld(engine::Dictionary* scoreBoard) {
    // With no scoreboard given, an empty dictionary is used.
    statics()->setScoreBoardConfiguration(scoreBoard ? scoreBoard : engine::Dictionary::create());
    statics()->createWorldForGamePlay();
}
