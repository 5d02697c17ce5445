#pragma once

#include <string>

/// The process-wide race selection: the area (terrain) and track of the next race. The values are
/// static so they exist before any scene and survive every change of scene; nothing stores them,
/// so each start of the game begins at 0, 0. The selection screens set them, the race and
/// everything it builds read them; this class stands apart from both so neither has to see the other.
class RaceSelection {
public:
    /// 0 "Canterbury", 1 "Spirit Mountain", 2 "Buffalo River". Not validated.
    static void setTerrainNumber(unsigned terrain) { terrainNumber = terrain; }
    static unsigned getTerrainNumber() { return terrainNumber; }
    /// Track index 0 to 9 within the terrain (shown as index + 1). Not validated.
    static void setLevelNumber(unsigned level) { levelNumber = level; }
    static unsigned getLevelNumber() { return levelNumber; }
    /// The current terrain's name; 3 and 4 give "", any other number "Canterbury".
    static std::string getTerrainName();

    /// The level-progress file in the writable folder: the race writes it, the track selection reads it.
    static constexpr const char* kLevelProgressSavePlistName = "kLevelProgressSavePlistName";
    /// "kLevelProgressUnlockedLevel%d_%d": present in the progress file when track `track` of
    /// terrain `terrain` is open.
    static std::string levelUnlockKey(unsigned terrain, unsigned track);

private:
    static unsigned terrainNumber;
    static unsigned levelNumber;
};
