#pragma once

#include "engine/runtime/Application.h"

namespace engine {
class Scene;
}

/// The game's application object: configures the engine when the process has started, shows the
/// first scene and forwards the background and foreground notifications to the game manager.
class CorvaneApplication : public engine::Application {
public:
    /// What the player sees as the game's name: the window title; it also names the writable folder.
    /// Whoever starts the process hands it to the engine (engine::setApplicationName) first.
    static constexpr const char* kApplicationName = "Wintrovale";

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

protected:
    /// The scene the game opens on: the main menu. A host that starts elsewhere (the desktop's
    /// --track) overrides it; null means the game cannot start.
    virtual engine::Scene* createFirstScene();
};
