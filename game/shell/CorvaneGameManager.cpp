#include "game/shell/CorvaneGameManager.h"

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

CorvaneGameManager::CorvaneGameManager() { loadPreferencesFromFile(); }

CorvaneGameManager::~CorvaneGameManager() {
    globalPreferences.clear();
    if (gSharedManager == this) gSharedManager = nullptr;
}
