#pragma once

#include "engine/runtime/Application.h"

/// The game's application object: configures the engine when the process has started, shows the
/// first scene and forwards the background and foreground notifications to the game manager.
class CorvaneApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
