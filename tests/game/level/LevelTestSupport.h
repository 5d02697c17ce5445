#pragma once

#include <chipmunk/chipmunk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelLookSettings.h"
#include "game/level/LevelVertices.h"

/// Folder of the level fixtures; its resources/ folder is the resource search path of the tests.
inline std::string levelFixtures() { return std::string(WINTROVALE_FIXTURES) + "/game/level/"; }

/// A fresh vertex store, builder and look settings for every test, with the level fixtures as the
/// only resource folder.
class LevelBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({levelFixtures() + "resources"});
        vertices = LevelVertices::create();
        builder = LevelBuilder::create();
        ASSERT_TRUE(vertices && builder);
        vertices->retain();
        builder->retain();
        builder->setLevelVertices(vertices);
        builder->setLevelLookSettings(&look);
    }
    void TearDown() override {
        builder->release();
        vertices->release();
        engine::FileUtils::getInstance()->setSearchPaths(previousSearchPaths);
    }

    void build(const std::string& script) { builder->loadLevelForGamePlay(script); }
    int pointCount() const { return vertices->raceTrackVertCount; }
    engine::Point pointAt(int index) const { return vertices->raceTrackVerts.at(static_cast<size_t>(index)); }
    engine::Point lastPoint() const { return pointAt(pointCount() - 1); }
    /// The points the script itself added: those between the start platform and the finish platform.
    std::vector<engine::Point> scriptPoints() const {
        const size_t first = static_cast<size_t>(kStartPlatformPoints);
        const size_t end = static_cast<size_t>(pointCount() - kFinishPlatformPoints);
        return std::vector<engine::Point>(vertices->raceTrackVerts.begin() + static_cast<long>(first),
                                          vertices->raceTrackVerts.begin() + static_cast<long>(end));
    }

    static constexpr int kStartPlatformPoints = 124;
    static constexpr int kFinishPlatformPoints = 65;

    engine::AutoreleasePool::Scope pool;
    std::vector<std::string> previousSearchPaths;
    LevelVertices* vertices = nullptr;
    LevelBuilder* builder = nullptr;
    LevelLookSettings look;
};

/// A real Chipmunk space whose shapes the test owns, as the race scene owns the ground's.
class GroundSpace {
public:
    GroundSpace();
    ~GroundSpace();
    GroundSpace(const GroundSpace&) = delete;
    GroundSpace& operator=(const GroundSpace&) = delete;

    LevelVertices::ShapeRegistrar registrar();
    cpSpace* space = nullptr;
    std::vector<cpShape*> shapes;
};
