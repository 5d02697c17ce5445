#pragma once

#include <chipmunk/chipmunk.h>

#include <functional>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "game/level/CorvanePoint.h"

namespace engine {
class Array;
}

/// Everything the level builder produces and the race reads: the track polyline, the ground cover
/// (the track resampled every 200 units), the world bounds, the start and finish points, the signs
/// and the vehicle shadow colour. It also turns the finished polyline into the static physics
/// ground. A node only for ownership; it draws nothing. Other parts read and write the fields
/// directly.
class LevelVertices : public engine::Node {
public:
    /// Adds a ground shape to the race's space and keeps it for removal (the race scene's
    /// chipmunkAddShape); the shapes belong to whoever registers them.
    using ShapeRegistrar = std::function<void(cpShape*)>;

    /// Spacing of the ground cover and of the track's x grid, in world units.
    static constexpr float kGroundCoverSpacing = 200.0f;
    /// Upper bound of cover points, so a track of a few absurdly long segments cannot exhaust
    /// memory; tracks of the game stay far below it.
    static constexpr int kMaxGroundCoverVerts = 2000000;

    LevelVertices() = default;
    ~LevelVertices() override;
    static LevelVertices* create();
    bool init() override;

    engine::Point vehicleStartPoint;
    /// The race is finished when the player's vehicle reaches this x.
    engine::Point vehicleFinishPoint;
    /// 500 units above the track at the end of the start platform's first drop.
    engine::Point startMarkPoint;
    /// The end of the finish straight, z = 0.
    CorvanePoint scoreBoardPoint;

    /// The track polyline: point 0 (0, 5000) and point 1 (0, -startPlatformDepth) are the start
    /// wall; after point 1 every point lies at least 200 units right of its predecessor.
    std::vector<engine::Point> raceTrackVerts;
    /// Points written so far.
    int raceTrackVertCount = 0;
    /// Size of raceTrackVerts; while the builder sizes the track, the number of points counted.
    int raceTrackVertArraySize = 2;

    std::vector<engine::Point> groundCoverVerts;
    int groundCoverVertsCount = 0;
    /// (largest x + 5000, largest y + 20000) of the track.
    engine::Point maxWorldCoords;
    /// (smallest x - 5000, smallest y - 5000) of the track.
    engine::Point minWorldCoords;

    /// Sign descriptions (dictionaries), in script order.
    engine::RefPtr<engine::Array> signs;
    /// (0, 0, 0, 80) unless the script sets the alpha.
    engine::Color4B vehicleShadowColor{0, 0, 0, 80};

    /// Where createGroundCoveringArray puts the ground. Without a space it builds only the cover
    /// and the bounds (tools, tests). Not retained: the race scene owns the space.
    void setPhysicsSpace(cpSpace* space, ShapeRegistrar chipmunkAddShape);
    cpSpace* getPhysicsSpace() const { return physicsSpace_; }

    /// Room for exactly raceTrackVertArraySize points, contents undefined; called by the builder
    /// between its sizing and its filling pass.
    void reinitializeVerticyArraysIfNotCalculatingArraySizes();
    /// Builds the physics ground (one segment per track segment), the cover points and the world
    /// bounds. Called once, after the filling pass.
    void createGroundCoveringArray();

    /// floor(x / 200): the cover point one step behind x; 0 for negative x.
    unsigned getGroundCoverIndexForXValue(float x) const;
    const engine::Point* getGroundCoverVerts() const { return groundCoverVerts.data(); }
    int getGroundCoverVertsCount() const { return groundCoverVertsCount; }
    engine::Point getMaxWorldCoords() const { return maxWorldCoords; }
    engine::Point getMinWorldCoords() const { return minWorldCoords; }

    /// A ground segment shape on the space's static body, not yet in the space, with the track's
    /// radius, elasticity, friction, collision type and group (flat test grounds use it too); null
    /// for a segment with a non-finite end.
    static cpShape* makeGroundSegment(cpSpace* space, engine::Point a, engine::Point b);

private:
    /// One run of the covering: counts when `output` is false, fills and adds shapes when true.
    int coverTrack(bool output, float& minX, float& minY, float& maxX, float& maxY);
    /// Hands every shape to the registrar, in an order that keeps Chipmunk's static tree balanced.
    void registerInBalancedOrder(const std::vector<cpShape*>& shapes);

    cpSpace* physicsSpace_ = nullptr;
    ShapeRegistrar chipmunkAddShape_;
};
