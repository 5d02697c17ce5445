#pragma once

#include <string>

#include "game/shell/CorvaneApplication.h"

/// The game's application as the desktop starts it: on the main menu, or with --track straight in
/// the race of the current selection.
class DesktopApplication : public CorvaneApplication {
public:
    explicit DesktopApplication(bool inRace) : startInRace(inRace) {}

    /// The layer class of the scene that runs now ("MainMenu", "SelectTerrainScene",
    /// "SelectLevelScene", "GamePlayScene"); during a cross-fade, that of the incoming scene; "" for
    /// none of these.
    static std::string runningSceneName();

protected:
    engine::Scene* createFirstScene() override;

private:
    bool startInRace;
};
