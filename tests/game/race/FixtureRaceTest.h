#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestFileSystem.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterVehicle.h"

/// A real race on one of the end-to-end fixture tracks (area 9; track 0, the flat straight, unless a
/// test picks another before startRace), with the player's files in a fresh folder.
class FixtureRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        dataFolder = std::make_unique<TempDirectory>();
        ASSERT_FALSE(dataFolder->path().empty());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dataFolder->path());
        files->setSearchPaths({std::string(WINTROVALE_FIXTURES) + "/e2e"});
        SelectLevelScene::setTerrainNumber(9);
        SelectLevelScene::setLevelNumber(0);
    }
    void TearDown() override {
        engine::releaseAndClear(gasTouch);
        engine::Director::getInstance()->reset();
        SelectLevelScene::setTerrainNumber(0);
        SelectLevelScene::setLevelNumber(0);
        engine::FileUtils::getInstance()->setSearchPaths({});
        dataFolder.reset();
    }

    /// Runs the race scene for its first frame.
    GamePlayScene* startRace() {
        engine::Director::getInstance()->runWithScene(GamePlayScene::scene());
        driver.step();
        return CorvaneGameManager::sharedManager()->getGamePlayScenePtr();
    }

    static CharacterVehicle* vehicle() {
        LevelDynamicObjects* objects = CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr();
        return objects ? objects->getPlayerVehicle() : nullptr;
    }

    /// Runs the countdown out (the HUD holds the pedals back until the start), then puts a finger
    /// on the HUD's gas button and keeps it there: the race hands the pedal on to the vehicle.
    void holdGas() {
        HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
        ASSERT_NE(hud, nullptr);
        driver.runUntil([hud] { return hud->getIsRaceStarted(); }, 600);
        ASSERT_TRUE(hud->getIsRaceStarted());
        if (!gasTouch) gasTouch = new engine::Touch();
        const engine::Rect& gas = hud->getGasRect();
        gasTouch->begin(1, engine::Vec2(gas.getMidX(), gas.getMidY()));
        engine::Director::getInstance()->getTouchDispatcher()->touchesBegan({gasTouch});
        ASSERT_TRUE(hud->getIsGasPressed());
    }

    std::unique_ptr<TempDirectory> dataFolder;
    engine::HeadlessDriver driver;
    engine::Touch* gasTouch = nullptr;
};
