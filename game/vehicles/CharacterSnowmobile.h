#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "game/vehicles/CharacterVehicle.h"
#include "game/vehicles/geometry/SnowmobileGeometry.h"

namespace engine {
class Array;
class Node;
class SpriteFrame;
}  // namespace engine
class CharacterRagdoll;

/// The snowmobile the player rides: a chassis and four wheels (front ski, front guide, middle and
/// rear track) hung from it by sprung groove joints, three of them driven by simple motors; the
/// balance torque, the mapping of gas and brake onto the motors, the suspension sprites and the
/// animated bear driver.
class CharacterSnowmobile : public CharacterVehicle {
public:
    static constexpr int kDriverFrameCount = 15;
    static constexpr int kSmallWheelCount = snowmobile::kSmallWheelCount;
    /// The driver frames' key in the dynamic-objects holder's frame arrays.
    static constexpr const char* kDriverFramesKey = "dynamicDriver";

    /// Base motor force, in the physics library's units.
    static constexpr double kMotorMaxForce = 1.37e8;
    /// Lean torque at full lean (lean - 0.5 = +-0.5 gives half of it), signed so lean 1 pitches the
    /// nose down.
    static constexpr double kLeanTorque = -1.2952e9;
    /// Spin damping below this magnitude is not applied.
    static constexpr double kSpinDampingThreshold = 1e8;

    static CharacterSnowmobile* create();
    CharacterSnowmobile() = default;
    ~CharacterSnowmobile() override;
    bool init() override;

    /// The base placement (which builds the physics), then the vehicle tint on the sprites.
    void setupVehicleAtStartPoint(const engine::Vec2& point) override;
    void initPhysics() override;
    void createDynamicSuspension() override;
    void createDynamicDriver();

    void updateVehicleControls() override;
    void updateVehicleMotorState() override;
    void updateDynamicSuspensionSprites() override;
    void updateCharacterGraphics() override;
    void placeSpritesOnBodies() override;
    void updateGhostRiderData() override;
    void explodeVehicle() override;

    /// Where the rider is thrown off: 120 behind the chassis when it is more than 90 degrees over,
    /// else 100 above it.
    engine::Vec2 getBearEjectionPoint() const;

    // --- state read by other parts and tests -------------------------------------------------
    int getDriverFrame() const { return driverFrame; }
    int getDriverTargetFrame() const { return driverTargetFrame; }
    float getFrontRestLength() const { return frontRestLength; }
    float getRearRestLength() const { return rearRestLength; }
    cpBody* getGuideWheelBody() const { return guideWheelBody; }
    cpBody* getMiddleWheelBody() const { return middleWheelBody; }
    cpConstraint* getMiddleMotor() const { return middleMotor; }
    /// Null once the crash has removed it.
    cpShape* getTopShape() const { return topShape; }
    /// The bear thrown off at the crash; null without a space. A child of the vehicle.
    CharacterRagdoll* getBear() const { return bear; }
    /// The 15 driver frames, index 0 leaning fully back to 14 leaning fully forward.
    engine::Array* getDriverFrames() const;

    engine::Sprite* getBodySprite() const { return bodySprite; }
    engine::Sprite* getDriverSprite() const { return driverSprite; }
    engine::Sprite* getFrontSkiSprite() const { return frontSkiSprite; }
    engine::Sprite* getFrontSuspensionSprite() const { return frontSuspensionSprite; }
    engine::Sprite* getTrackSprite() const { return trackSprite; }
    engine::Sprite* getRearMarkerSprite() const { return rearWheelSprite; }
    engine::Sprite* getSmallWheelSprite(int index) const { return smallWheelSprites[index]; }

private:
    /// A sprite of the vehicle sheet's frame, added to `parent`. Without the frame (or without a
    /// batch node to draw it) it is an empty sprite under this node, so the vehicle still runs.
    engine::Sprite* addVehicleSprite(const char* frameName, engine::Node* parent, int zOrder, float vertexZ);
    /// A dynamic body with the vehicle as user data, added to the space.
    cpBody* addBody(cpFloat mass, cpFloat moment, cpVect position);
    cpShape* addCircle(cpBody* body, cpFloat radius, cpVect offset, cpFloat elasticity, cpFloat friction,
                       cpCollisionType type, void* userData);
    void addConstraint(cpConstraint* constraint);
    static void removeTopShapeAfterStep(cpSpace* space, void* key, void* data);
    void removeTopShape();
    /// Scale that makes a marker sprite as wide as a wheel of `radius`.
    float markerScaleForRadius(float radius) const;
    void showTrackFrame(const char* frameName);

    cpBody* guideWheelBody = nullptr;
    cpBody* middleWheelBody = nullptr;
    cpShape* topShape = nullptr;
    cpConstraint* guideGroove = nullptr;
    cpConstraint* guideSpring = nullptr;
    cpConstraint* middleGroove = nullptr;
    cpConstraint* middleSpring = nullptr;
    cpConstraint* middleMotor = nullptr;

    // The sprites belong to the node they were added to, as the vehicle's own do.
    engine::Sprite* guideWheelSprite = nullptr;
    engine::Sprite* middleWheelSprite = nullptr;
    engine::Sprite* frontSkiSprite = nullptr;
    engine::Sprite* frontSuspensionSprite = nullptr;
    engine::Sprite* trackSprite = nullptr;
    engine::Sprite* smallWheelSprites[kSmallWheelCount] = {};
    engine::Sprite* driverSprite = nullptr;
    /// Kept by the node tree as a child.
    CharacterRagdoll* bear = nullptr;
    /// Content width of the first marker sprite (the 4 x 4 blank frame).
    float markerWidth = 0;

    /// Kept by the vehicle as well, for a vehicle without a dynamic-objects holder.
    engine::RefPtr<engine::Array> driverFrames;
    int driverFrameCount = kDriverFrameCount;
    int driverFrame = 0;
    int driverTargetFrame = 0;
    int driverStepToggle = 0;
    bool trackFrameToggle = false;
    bool reportedMissingFrame = false;
};
