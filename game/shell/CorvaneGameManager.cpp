#include "game/shell/CorvaneGameManager.h"

#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/level/LevelVertices.h"
#include "game/race/LevelContainer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/services/CorvaneAdManager.h"
#include "game/track/LevelStaticObjects.h"

namespace {

CorvaneGameManager* gSharedManager = nullptr;

}  // namespace

CorvaneGameManager* CorvaneGameManager::sharedManager() {
    if (!gSharedManager) {
        // Published before the second stage runs, so code inside init() that asks for the shared
        // manager gets this same instance.
        gSharedManager = new CorvaneGameManager();
        gSharedManager->init();
    }
    return gSharedManager;
}

CorvaneGameManager* CorvaneGameManager::existingManager() { return gSharedManager; }

void CorvaneGameManager::forgetGamePlayScene(const GamePlayScene* scene) {
    if (scene && gamePlayScene == scene) gamePlayScene = nullptr;
}

void CorvaneGameManager::forgetHudLayer(const HudLayer* hud) {
    if (hud && hudLayer == hud) hudLayer = nullptr;
}

CorvaneGameManager::CorvaneGameManager() {
    // A save killed before its rename leaves its temporary file; the real file is whole either way.
    const size_t abandoned =
        engine::FileUtils::removeAbandonedTemporaryFiles(engine::FileUtils::getInstance()->getWritablePath());
    if (abandoned) engine::log("CorvaneGameManager: removed %zu files left by interrupted saves", abandoned);
    loadPreferencesFromFile();
    // The ad manager exists from the start: the host talks to it as soon as the game runs.
    CorvaneAdManager::getInstance();
    installAdManagerHooks();
}

bool CorvaneGameManager::init() {
    if (!Node::init()) return false;
    hudLayer = nullptr;
    gamePlayScene = nullptr;
    levelContainer = nullptr;
    levelStaticObjects = nullptr;
    levelDynamicObjects = nullptr;
    levelVertices = nullptr;
    gameAudio = CorvaneGameAudio::create();
    loadGameConfiguration();
    return true;
}

CorvaneGameManager::~CorvaneGameManager() {
    destroyLevelContainer();
    globalPreferences.clear();
    if (gSharedManager == this) gSharedManager = nullptr;
}
