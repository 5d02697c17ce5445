/*
 * Holds the selected terrain and track as plain statics and builds the progress file's keys from
 * numbers passed in, not from the current selection.
 */
#include "game/selection/RaceSelection.h"

unsigned RaceSelection::terrainNumber = 0;
unsigned RaceSelection::levelNumber = 0;

std::string RaceSelection::getTerrainName() {
    switch (terrainNumber) {
        case 0: return "Canterbury";
        case 1: return "Spirit Mountain";
        case 2: return "Buffalo River";
        case 3:
        case 4: return "";
        default: return "Canterbury";
    }
}

// Terrain 1, track 4 gives "kLevelProgressUnlockedLevel1_4"; the underscore keeps pairs such as 1,
// 12 and 11, 2 apart.
std::string RaceSelection::levelUnlockKey(unsigned terrain, unsigned track) {
    return "kLevelProgressUnlockedLevel" + std::to_string(terrain) + "_" + std::to_string(track);
}
