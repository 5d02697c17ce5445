#pragma once

#include <string>

#include "game/shell/CorvaneApplication.h"

/// The game's application as the desktop starts it: on the main menu, or with --track straight in
/// the race of the current selection. A race being played pauses, as its pause button does, when the
/// window loses the focus or is minimised, and stays paused when it comes back.
class DesktopApplication : public CorvaneApplication {
public:
    explicit DesktopApplication(bool inRace) : startInRace(inRace) {}

    /// The layer class of the scene that runs now ("MainMenu", "SelectTerrainScene",
    /// "SelectLevelScene", "GamePlayScene"); during a cross-fade, that of the incoming scene; "" for
    /// none of these.
    static std::string runningSceneName();

    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

protected:
    engine::Scene* createFirstScene() override;

private:
    bool startInRace;
};
