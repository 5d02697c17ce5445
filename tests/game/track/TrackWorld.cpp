#include "TrackWorld.h"

#include <cstdint>

#include "engine/base/Dictionary.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelVertices.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/LevelContainer.h"
#include "game/track/LevelStaticObjects.h"

namespace {

struct FrameSpec {
    const char* name;
    int x, y, w, h;
};
// Sizes as the generated vehicle sheet has them.
const FrameSpec kFrames[] = {
    {"startLightTall.png", 0, 0, 30, 215},    {"startLightGreen.png", 40, 0, 28, 28},
    {"startLightRed.png", 80, 0, 28, 28},     {"startFinishSign.png", 120, 0, 60, 200},
    {"scoreBoardPost.png", 200, 0, 48, 320},  {"signArrowRight.png", 260, 0, 64, 48},
    {"signPostWood.png", 340, 0, 12, 100},
};
constexpr int kSheetSize = 512;

}  // namespace

SheetFrames::SheetFrames() {
    sheet = engine::Texture2D::createWithPixels(std::vector<uint8_t>(kSheetSize * kSheetSize * 4, 0), kSheetSize,
                                                kSheetSize);
    sheet->retain();
    for (const FrameSpec& spec : kFrames) {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(sheet, engine::Rect(spec.x, spec.y, spec.w, spec.h)), spec.name);
    }
}

SheetFrames::~SheetFrames() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::releaseAndClear(sheet);
}

void TrackWorldTest::SetUp() {
    EngineTest::SetUp();
    SelectLevelScene::setTerrainNumber(0);
    SelectLevelScene::setLevelNumber(0);
    container = LevelContainer::create();
    ASSERT_NE(container, nullptr);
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

void TrackWorldTest::buildScript(const std::string& script) { container->getLevelBuilderPtr()->loadLevelForGamePlay(script); }

void TrackWorldTest::setCover(const std::vector<engine::Point>& cover, engine::Point start, engine::Point finish) {
    LevelVertices* vertices = store();
    vertices->groundCoverVerts = cover;
    vertices->groundCoverVertsCount = static_cast<int>(cover.size());
    vertices->vehicleStartPoint = start;
    vertices->vehicleFinishPoint = finish;
    vertices->scoreBoardPoint = {cover.back().x, cover.back().y, 0};
}

void TrackWorldTest::createWorld(engine::Dictionary* scoreBoard) {
    statics()->setScoreBoardConfiguration(scoreBoard ? scoreBoard : engine::Dictionary::create());
    statics()->createWorldForGamePlay();
}
