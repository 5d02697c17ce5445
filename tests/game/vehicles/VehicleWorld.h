#pragma once

#include <chipmunk/chipmunk.h>

#include <memory>
#include <vector>

#include "BlankSheetFrames.h"
#include "EngineTest.h"
#include "engine/base/Geometry.h"
#include "game/vehicles/CharacterSnowmobile.h"

namespace engine {
class SpriteBatchNode;
class Texture2D;
}  // namespace engine

/// A race's physics world without the race: a space with the race's settings, optionally a flat
/// track of 200-unit ground segments at y = 0 (the track's own properties), the vehicle sheet's
/// frames on a blank texture and a batch node on it. The vehicle is built in it through its
/// own environment, with no dynamic-objects holder, no level and no sound.
class VehicleWorldTest : public EngineTest {
protected:
    /// One sub-step: a 1/60 s frame split into 15, stretched by 1.1 as the race does.
    static constexpr cpFloat kSubStep = (1.0 / 60.0) / 15.0 * 1.1;
    static constexpr int kSubStepsPerFrame = 15;

    void SetUp() override;
    void TearDown() override;

    /// Ground segments from x = -4000 to 40000 at y = 0.
    void addFlatGround();
    /// A snowmobile placed at `point` in this world (retained until TearDown). A vehicle made
    /// before goes with its space: the world starts again with a new one.
    CharacterSnowmobile* makeSnowmobile(engine::Vec2 point, bool withBatchNode = true);
    /// The controls the vehicle reads from now on.
    void hold(bool gas, bool brake, float balance = 0);
    /// The frame's physics sub-steps.
    void stepPhysics();
    /// Sub-steps, then the vehicle's per-frame step, as the race scene does it.
    void stepFrame(int frames = 1);
    /// Turns every body of the vehicle by `angle` radians about the chassis centre.
    void rotateVehicle(double angle);
    /// Moves every body of the vehicle by `offset` and stops it.
    void moveVehicle(cpVect offset);
    /// The vehicle's five bodies.
    std::vector<cpBody*> vehicleBodies() const;

    void createSpace();
    void freeSpaceAndVehicle();

    /// What makeSnowmobile gives the vehicle besides the space and the batch node.
    CharacterVehicle::Environment environmentBase;
    cpSpace* space = nullptr;
    bool hasGround = false;
    engine::SpriteBatchNode* batchNode = nullptr;
    std::unique_ptr<BlankSheetFrames> sheet;
    CharacterSnowmobile* vehicle = nullptr;
    std::vector<cpShape*> groundShapes;
};
