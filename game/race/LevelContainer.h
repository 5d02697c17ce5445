#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "game/level/LevelLookSettings.h"

namespace engine {
class SpriteBatchNode;
}
class LevelBuilder;
class LevelDynamicObjects;
class LevelStaticObjects;
class LevelVertices;
class CorvaneDrawNode;

/// One race's world: the vertex store, the builder, the static and dynamic objects, the vehicle
/// sprite sheet's batch node and the level's look settings. The race camera looks through this
/// layer's own camera, so everything inside it is seen in perspective.
class LevelContainer : public engine::Layer {
public:
    static LevelContainer* create();
    bool init() override;

    /// Creates the four parts, adds them as children and connects the builder to them.
    void initWorldUsingOpenGLCustomDrawing();
    /// Builds the track and ground from the script, the scenery and the vehicle.
    void loadLevelForGamePlay(const std::string& scriptText);
    /// Adds the vehicle sheet's frames to the cache and makes the vehicle batch node (z-order 1000).
    void loadLevelSpritesIntoSpriteFrameCache();

    LevelVertices* getLevelVerticesPtr() const { return levelVertices; }
    LevelBuilder* getLevelBuilderPtr() const { return levelBuilder; }
    LevelStaticObjects* getLevelStaticObjectsPtr() const { return levelStaticObjects; }
    LevelDynamicObjects* getLevelDynamicObjectsPtr() const { return levelDynamicObjects; }
    engine::SpriteBatchNode* getVehicleBatchNode() const { return vehicleBatchNode; }

    /// The look the level script set (parallax, tints, terrain colours).
    LevelLookSettings& getLookSettings() { return lookSettings; }
    const LevelLookSettings& getLookSettings() const { return lookSettings; }

    /// The track-top band, kept for the minimap; set by the track mesh.
    void setTrackTopNode(CorvaneDrawNode* node) { trackTopNode = node; }
    CorvaneDrawNode* getTrackTopNode() const { return trackTopNode; }

    void onEnter() override;

    /// The vehicle sheet for a content scale factor: "-hd" exactly at 2.
    static const char* vehicleSheetFramesFile(float contentScaleFactor);
    static const char* vehicleSheetTexture(float contentScaleFactor);

private:
    engine::SpriteBatchNode* vehicleBatchNode = nullptr;
    LevelLookSettings lookSettings;
    CorvaneDrawNode* trackTopNode = nullptr;
    LevelVertices* levelVertices = nullptr;
    LevelBuilder* levelBuilder = nullptr;
    LevelStaticObjects* levelStaticObjects = nullptr;
    LevelDynamicObjects* levelDynamicObjects = nullptr;
};
