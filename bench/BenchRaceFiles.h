#pragma once

#include "TestFileSystem.h"
#include "engine/base/FileUtils.h"
#include "engine/runtime/Director.h"
#include "game/menus/SelectLevelScene.h"

/// What a benchmark of a real race on the first track needs before its scene is made: a fresh
/// director, the generated artwork and the level scripts as resources, and the player's files in a
/// temporary folder that goes with the object.
class BenchRaceFiles {
public:
    BenchRaceFiles() {
        engine::Director::getInstance()->reset();
        if (!ready()) return;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(folder_.path());
        files->setSearchPaths({WINTROVALE_GENERATED_DIR, WINTROVALE_ASSETS_DIR});
        SelectLevelScene::setTerrainNumber(0);
        SelectLevelScene::setLevelNumber(0);
    }
    BenchRaceFiles(const BenchRaceFiles&) = delete;
    BenchRaceFiles& operator=(const BenchRaceFiles&) = delete;

    /// False when no temporary folder could be made; the benchmark should skip.
    bool ready() const { return !folder_.path().empty(); }

private:
    TempDirectory folder_;
};
