/*
 * Builds one race's world as children of a single layer. Control runs in two stages:
 * initWorldUsingOpenGLCustomDrawing makes the parts and wires them together, then
 * loadLevelForGamePlay has the builder read the script before scenery and vehicle are set up from
 * the results. The look settings and the vehicle batch node are shared state that later steps read
 * back from the container, so the order of the stages matters.
 */
#include "game/race/LevelContainer.h"

#include "engine/runtime/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelVertices.h"
#include "game/race/GamePlayScene.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/track/LevelStaticObjects.h"

namespace {

constexpr unsigned kVehicleBatchCapacity = 750;
constexpr int kVehicleBatchZOrder = 1000;

/// What the static objects build into: the container's layer, vertex store and look, and the
/// vehicle sheet's batch node once there is one.
LevelStaticObjects::Environment staticObjectsEnvironment(LevelContainer* container) {
    LevelStaticObjects::Environment environment;
    environment.levelLayer = container;
    environment.vertices = container->getLevelVerticesPtr();
    environment.lookSettings = &container->getLookSettings();
    environment.vehicleBatchNode = container->getVehicleBatchNode();
    // Holds a plain pointer, so the container must still exist whenever the band is reported.
    environment.trackTopBandMade = [container](CorvaneDrawNode* band) { container->setTrackTopNode(band); };
    return environment;
}

}  // namespace

LevelContainer* LevelContainer::create() { return engine::createAutoreleased<LevelContainer>(); }

bool LevelContainer::init() {
    if (!Layer::init()) return false;
    lookSettings = LevelLookSettings();
    return true;
}

const char* LevelContainer::vehicleSheetFramesFile(float contentScaleFactor) {
    // Exactly 2, unlike the "-hd" rule for other artwork: the vehicle sheet exists in two sizes only.
    return contentScaleFactor == 2.0f ? "vehicle1-hd.plist" : "vehicle1.plist";
}

const char* LevelContainer::vehicleSheetTexture(float contentScaleFactor) {
    // Must test the scale exactly as vehicleSheetFramesFile does, since the frames are cut from
    // this texture: 2 picks the "-hd" pair, while 1.5 or 3 picks the plain pair.
    return contentScaleFactor == 2.0f ? "vehicle1-hd.png" : "vehicle1.png";
}

void LevelContainer::initWorldUsingOpenGLCustomDrawing() {
    levelVertices = LevelVertices::create();
    levelStaticObjects = LevelStaticObjects::create();
    levelDynamicObjects = LevelDynamicObjects::create();
    levelBuilder = LevelBuilder::create();
    if (levelVertices) addChild(levelVertices);
    if (levelStaticObjects) addChild(levelStaticObjects);
    if (levelDynamicObjects) addChild(levelDynamicObjects);
    if (levelBuilder) {
        addChild(levelBuilder);
        levelBuilder->setLevelVertices(levelVertices);
        levelBuilder->setLevelDynamicObjects(levelDynamicObjects);
        // The builder gets the address of the member, not a copy, so it works on the same settings
        // that getLookSettings returns.
        levelBuilder->setLevelLookSettings(&lookSettings);
    }
    // On the first call the batch node in this environment is still null.
    if (levelStaticObjects) levelStaticObjects->setEnvironment(staticObjectsEnvironment(this));
}

void LevelContainer::loadLevelForGamePlay(const std::string& scriptText) {
    if (!levelBuilder || !levelVertices) return;
    if (GamePlayScene* scene = CorvaneGameManager::sharedManager()->getGamePlayScenePtr()) {
        // Given to the vertex store before the builder runs; with no race scene the level is still
        // built, but without this step.
        levelVertices->setPhysicsSpace(scene->getSpace(), [scene](cpShape* shape) { scene->chipmunkAddShape(shape); });
    }
    levelBuilder->loadLevelForGamePlay(scriptText);
    loadLevelSpritesIntoSpriteFrameCache();
    if (levelStaticObjects) {
        // Again, now that the vehicle sheet's batch node exists.
        levelStaticObjects->setEnvironment(staticObjectsEnvironment(this));
        CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
        levelStaticObjects->setScoreBoardConfiguration(manager->getScoreBoardConfiguration());
        levelStaticObjects->createWorldForGamePlay();
    }
    // Comes last because the vehicle's setup reads the start point, the look's tints and the batch
    // node.
    if (levelDynamicObjects) levelDynamicObjects->setupForNormalRacing();
}

void LevelContainer::loadLevelSpritesIntoSpriteFrameCache() {
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(vehicleSheetFramesFile(scale));
    // A repeated load refreshes the frames but keeps the existing batch node, so only one is ever
    // added as a child.
    if (vehicleBatchNode) return;
    vehicleBatchNode = engine::SpriteBatchNode::create(vehicleSheetTexture(scale), kVehicleBatchCapacity);
    if (vehicleBatchNode) addChild(vehicleBatchNode, kVehicleBatchZOrder);
}

void LevelContainer::onEnter() {
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    // Added before the base class enters, so the frames are cached by then.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(vehicleSheetFramesFile(scale));
    Layer::onEnter();
}
