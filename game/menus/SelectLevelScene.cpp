#include "game/menus/SelectLevelScene.h"

unsigned SelectLevelScene::terrainNumber = 0;
unsigned SelectLevelScene::levelNumber = 0;

std::string SelectLevelScene::getTerrainName() {
    switch (terrainNumber) {
        case 0: return "Canterbury";
        case 1: return "Spirit Mountain";
        case 2: return "Buffalo River";
        case 3:
        case 4: return "";
        default: return "Canterbury";
    }
}
