#pragma once

#include <string>

#include "engine/scene/Layer.h"

/// The track-selection screen. It also keeps the process-wide race selection: the area (terrain)
/// and track of the next race, which live as static values so they exist before any scene and
/// survive every change of scene. Nothing stores them: each start of the game begins at 0, 0.
///
/// The screen itself (its buttons and transitions) comes with the menus; only the selection is here.
class SelectLevelScene : public engine::Layer {
public:
    /// 0 "Canterbury", 1 "Spirit Mountain", 2 "Buffalo River". Not validated.
    static void setTerrainNumber(unsigned terrain) { terrainNumber = terrain; }
    static unsigned getTerrainNumber() { return terrainNumber; }
    /// Track index 0 to 9 within the terrain (shown as index + 1). Not validated.
    static void setLevelNumber(unsigned level) { levelNumber = level; }
    static unsigned getLevelNumber() { return levelNumber; }
    /// The current terrain's name; 3 and 4 give "", any other number "Canterbury".
    static std::string getTerrainName();

private:
    static unsigned terrainNumber;
    static unsigned levelNumber;
};
