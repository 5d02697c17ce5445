#include "game/race/LevelDynamicObjects.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "game/level/LevelVertices.h"
#include "game/shell/CorvaneGameManager.h"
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
    LevelVertices* vertices = CorvaneGameManager::sharedManager()->getLevelVerticesPtr();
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

void LevelDynamicObjects::setCameraFocusOnDynamicObject(const std::string& name) {
    if (objectsByName) {
        engine::Array* keys = objectsByName->allKeys();
        for (engine::Ref* key : *keys) {
            const auto* keyText = static_cast<engine::String*>(key);
            if (auto* character = dynamic_cast<Character*>(objectsByName->objectForKey(keyText->getCString()))) {
                character->setHasCameraFocus(false);
            }
        }
        if (auto* focused = dynamic_cast<Character*>(objectsByName->objectForKey(name))) focused->setHasCameraFocus(true);
    }
    LevelVertices* vertices = CorvaneGameManager::sharedManager()->getLevelVerticesPtr();
    cameraFocalPoint = vertices ? vertices->vehicleStartPoint : engine::Vec2();
    cameraFocalVelocity = engine::Vec2();
}
