/*
 * Walks the static terrain and level selection through seven terrain numbers: 3 and 4 have an
 * empty name, while 5 and 4000000000 fall back to the name of terrain 0. The starting values are
 * read first, and both numbers go back to 0 for later tests.
 */
#include "game/menus/SelectLevelScene.h"

#include <gtest/gtest.h>

TEST(SelectLevelSceneTest, SelectionStartsAtTheFirstTrackAndNamesTheTerrain) {
    EXPECT_EQ(SelectLevelScene::getTerrainNumber(), 0u);
    EXPECT_EQ(SelectLevelScene::getLevelNumber(), 0u);

    const struct {
        unsigned terrain;
        const char* name;
    } cases[] = {{0, "Canterbury"}, {1, "Spirit Mountain"}, {2, "Buffalo River"},       {3, ""},
                 {4, ""},           {5, "Canterbury"},      {4000000000u, "Canterbury"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terrain);
        SelectLevelScene::setTerrainNumber(c.terrain);
        EXPECT_EQ(SelectLevelScene::getTerrainName(), c.name);
    }
    SelectLevelScene::setTerrainNumber(0);
    SelectLevelScene::setLevelNumber(7);
    EXPECT_EQ(SelectLevelScene::getLevelNumber(), 7u);
    SelectLevelScene::setLevelNumber(0);
}
