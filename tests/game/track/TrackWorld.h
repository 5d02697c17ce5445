#pragma once

#include <string>
#include <vector>

#include "BlankSheetFrames.h"
#include "EngineTest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Geometry.h"

namespace engine {
class Dictionary;
}  // namespace engine
class LevelContainer;
class LevelStaticObjects;
class LevelVertices;

/// Folder of the track presentation fixtures.
inline std::string trackFixtures() { return std::string(WINTROVALE_FIXTURES) + "/track/"; }
/// The game's own resource folder (level scripts, "scoreBoard.plist").
inline std::string gameAssets() { return std::string(WINTROVALE_FIXTURES) + "/../../assets/"; }

/// The vehicle sheet's race furniture and sign frames (at their generated sizes, blank pixels) in
/// the sprite-frame cache, so the static objects can be built without the generated artwork.
class SheetFrames : public BlankSheetFrames {
public:
    SheetFrames();
};

/// A level container outside any race (no scene, no physics), in area 0, track 0 unless a test
/// picks another. The track is either built from a script or given as cover points by hand.
class TrackWorldTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the level builder on `script`.
    void buildScript(const std::string& script);
    /// Cover points by hand, with the start and finish points (and a scoreboard point at the end).
    void setCover(const std::vector<engine::Point>& cover, engine::Point start, engine::Point finish);
    /// createWorldForGamePlay with `scoreBoard` as the scoreboard settings (null: an empty dictionary).
    void createWorld(engine::Dictionary* scoreBoard = nullptr);

    LevelVertices* store() const;
    LevelStaticObjects* statics() const;

    engine::AutoreleasePool::Scope pool;
    SheetFrames frames;
    LevelContainer* container = nullptr;
};
