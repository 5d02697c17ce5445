/*
 * Handles the app's way into the background and back, with one flag that lets each change through
 * once, and supplies the screenshot answer for platforms that draw nothing.
 */
#include "engine/platform/Platform.h"

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/runtime/Application.h"

namespace engine {

bool Platform::saveScreenshot(const std::string& path) {
    log("Platform: nothing is drawn here, so no screenshot for \"%s\"", path.c_str());
    return false;
}

void Platform::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    input_.cancelAll();
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void Platform::returnToForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    // The context is rebuilt before the application and the listeners hear of the return, and they
    // are told even if it fails.
    if (!restoreGL()) log("Platform: the GL context could not be made again; frames stay black");
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
    NotificationCenter::getInstance()->postNotification(kEventComeToForeground);
}

}  // namespace engine
