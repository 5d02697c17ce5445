#include "game/race/LevelDynamicObjects.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "game/level/LevelVertices.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelContainer.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/track/LevelStaticObjects.h"
#include "game/vehicles/CharacterSnowmobile.h"

namespace {

constexpr float kVehicleDropHeight = 1000;
constexpr const char* kPlayerVehicleName = "vehicle";

}  // namespace

LevelDynamicObjects* LevelDynamicObjects::create() { return engine::createAutoreleased<LevelDynamicObjects>(); }

LevelDynamicObjects::~LevelDynamicObjects() = default;

void LevelDynamicObjects::setupForNormalRacing() {
    spriteFrameArrays = engine::Dictionary::create();
    objectsByName = engine::Dictionary::create();
    addDynamicObjectsToTrack();
}

void LevelDynamicObjects::addDynamicObjectsToTrack() {
    CharacterSnowmobile* vehicle = CharacterSnowmobile::create();
    if (!vehicle) return;
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    LevelVertices* vertices = manager->getLevelVerticesPtr();
    CharacterVehicle::Environment environment;
    if (const GamePlayScene* scene = manager->getGamePlayScenePtr()) environment.space = scene->getSpace();
    if (LevelContainer* container = manager->getLevelContainerPtr()) {
        environment.batchNode = container->getVehicleBatchNode();
        environment.levelLayer = container;
        environment.vehicleTint = container->getLookSettings().vehicleTint;
        environment.raceTrackTopColor = container->getLookSettings().terrainRaceTrackTopColor;
    }
    environment.dynamicObjects = this;
    environment.levelVertices = vertices;
    environment.gameAudio = manager->getGameAudioPtr();
    environment.onCrash = [vehicle] {
        // The HUD is made after the vehicle, so it is looked up when the crash happens.
        HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
        if (!hud) return;
        // It ignores this when the player has crashed already or the race is finished.
        hud->playerCrashed();
        // The crash lets go of the pedals, and the vehicle reads them later in this same frame.
        GamePlayScene::copyHudPedals(hud, vehicle);
    };
    // The HUD and the furniture are looked up when asked: the HUD is made after the vehicle.
    environment.raceTime = [] {
        const HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
        return hud ? hud->getRaceDuration() : 0.0f;
    };
    environment.playerRaceDuration = [] {
        const HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
        return hud ? hud->getPlayerRaceDuration() : HudLayer::kNoFinishTime;
    };
    environment.onRacerFinished = [](float time, const std::string& name) {
        if (LevelStaticObjects* furniture = CorvaneGameManager::sharedManager()->getLevelStaticObjectPtr()) {
            furniture->updateScoreBoard(time, name);
        }
    };
    environment.keepCharacter = [this](Character* character, const std::string& name) {
        if (objectsByName && character) objectsByName->setObject(character, name);
    };
    vehicle->setEnvironment(environment);
    const engine::Vec2 start = vertices ? vertices->vehicleStartPoint : engine::Vec2();
    // It falls onto the start platform from here.
    vehicle->setupVehicleAtStartPoint(engine::Vec2(start.x, start.y + kVehicleDropHeight));
    addChild(vehicle);
    playerVehicle = vehicle;
    objectsByName->setObject(vehicle, kPlayerVehicleName);
    // The rider and the computer racers registered themselves while the vehicle was set up; only
    // the vehicle keeps the camera.
    setCameraFocusOnDynamicObject(kPlayerVehicleName);
}

void LevelDynamicObjects::setCameraFocus(const engine::Vec2& point, const engine::Vec2& velocity) {
    setCameraFocalPoint(point);
    setCameraFocalVelocity(velocity);
}

engine::Dictionary* LevelDynamicObjects::getSharedFrameArrays() const { return getSpriteFrameArrays(); }

void LevelDynamicObjects::setCameraFocusOnDynamicObject(const std::string& name) {
    if (objectsByName) {
        engine::Array* keys = objectsByName->allKeys();
        for (engine::Ref* key : *keys) {
            const auto* keyText = static_cast<engine::String*>(key);
            if (auto* character = dynamic_cast<Character*>(objectsByName->objectForKey(keyText->getCString()))) {
                character->setHasCameraFocus(false);
            }
        }
        if (auto* focused = dynamic_cast<Character*>(objectsByName->objectForKey(name)))
            focused->setHasCameraFocus(true);
    }
    LevelVertices* vertices = CorvaneGameManager::sharedManager()->getLevelVerticesPtr();
    cameraFocalPoint = vertices ? vertices->vehicleStartPoint : engine::Vec2();
    cameraFocalVelocity = engine::Vec2();
}
