#pragma once

#include <chipmunk/chipmunk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "game/data/tVehicleGhostCoords.h"
#include "game/vehicles/Character.h"

namespace engine {
class Sprite;
class SpriteBatchNode;
}  // namespace engine
class CharacterAudio;
class CharacterComputerVehicle;
class CharacterShadow;
class CorvaneGameAudio;
class DynamicObjectsHolder;
class LevelVertices;
class WheelParticleEmitter;

/// The player-driven vehicle: placement, the per-frame step, pedals, the engine-speed estimate, the
/// rotation assist, the contact handling with the track and the crash. The concrete vehicle
/// (CharacterSnowmobile) builds the bodies and drives the motors.
///
/// Its collision handlers are registered space-wide with the vehicle as user data, so a space holds
/// one player vehicle. Destroying the vehicle frees its bodies, shapes and constraints without
/// touching the space: free the space first.
class CharacterVehicle : public Character {
public:
    // Collision types of every shape of the game; the handlers are keyed on pairs of them.
    static constexpr cpCollisionType kCollisionTypeTrack = 3;
    static constexpr cpCollisionType kCollisionTypeChassis = 4;
    static constexpr cpCollisionType kCollisionTypeTop = 6;
    static constexpr cpCollisionType kCollisionTypeFrontWheel = 10;
    static constexpr cpCollisionType kCollisionTypeRearWheel = 11;
    static constexpr cpCollisionType kCollisionTypeBearLimb = 20;
    /// Vehicle and rider shapes: never collide with each other.
    static constexpr cpGroup kVehicleGroup = 2;
    /// The track's ground segments.
    static constexpr cpGroup kTrackGroup = 4;

    /// A wheel counts as on the ground while it touched the track within this many frames.
    static constexpr int kContactMemoryFrames = 9;
    /// Frames after a top contact during which further top contacts are not counted.
    static constexpr int kTopImpactCooldownFrames = 30;
    /// What one top impact faster than kTopImpactMinSpeed adds to the count; above 1 is a crash.
    static constexpr int kTopImpactWeight = 3;
    /// World units per second.
    static constexpr double kTopImpactMinSpeed = 1.0;
    /// World units per second above which a top impact makes the crash sound.
    static constexpr double kTopImpactSoundSpeed = 200.0;

    /// The pedals the vehicle drives with; in a race the race copies the HUD's into it every frame.
    struct Controls {
        bool gasPressed = false;
        bool brakePressed = false;
        /// Tilt: the filtered accelerometer x; touch: +1 lean forward, -1 lean back, 0 neither.
        float balance = 0;
        /// The tilt sensitivity option, 0 to 1.
        float tiltSensitivity = 0.5f;
    };

    /// Where the vehicle lives: the race hands down its own, tests, tools and benchmarks one of their
    /// making. Nothing here is retained; all of it must outlive the vehicle's use of it.
    struct Environment {
        /// Null: nothing is built and the vehicle stays inactive.
        cpSpace* space = nullptr;
        /// Null: the sprites are kept under the vehicle node itself.
        engine::SpriteBatchNode* batchNode = nullptr;
        /// Null: no camera focus is reported and the driver frames stay with the vehicle.
        DynamicObjectsHolder* dynamicObjects = nullptr;
        /// The level's layer, which draws the shadow and the snow spray. Null: no shadow, and the
        /// spray is kept under the vehicle node.
        engine::Node* levelLayer = nullptr;
        /// The vertex store the shadow lies on.
        const LevelVertices* levelVertices = nullptr;
        engine::Color3B vehicleTint = engine::Color3B::white();
        /// The level's track-top colour, which the snow spray takes; alpha 0: white.
        engine::Color4B raceTrackTopColor{0, 0, 0, 0};
        /// The facade the engine and crash sounds play through. Null: the vehicle is silent.
        CorvaneGameAudio* gameAudio = nullptr;
        /// Called at the crash, before the vehicle counts as crashed (the race tells its HUD here).
        std::function<void()> onCrash;
        /// Seconds on the race clock, taken into every recorded pose. Unset: 0.
        std::function<float()> raceTime;
        /// The player's finishing time in seconds (3000 before the finish). Unset: no run is saved.
        std::function<float()> playerRaceDuration;
        /// A computer racer's replay passed the finish line `time` seconds into its run.
        std::function<void(float time, const std::string& racerName)> onRacerFinished;
        /// Keeps a character the vehicle made (a computer racer) with the race's moving things.
        std::function<void(Character* character, const std::string& name)> keepCharacter;
    };

    CharacterVehicle();
    ~CharacterVehicle() override;
    /// Node initialisation, the initial state, and the 0.1 s engine-sound update.
    bool init() override;

    /// Call before setupVehicleAtStartPoint. Without it the vehicle has no space and stays inactive.
    void setEnvironment(const Environment& environment);
    const Environment& getEnvironment() const { return environment; }
    /// The controls the vehicle drives with from now on; kept until changed.
    void setControls(const Controls& controls);
    /// The controls of this frame: those last set, or gas off, brake off, balance 0 and sensitivity
    /// 0.5 before any were.
    Controls readControls() const { return drivingControls; }

    /// Places the vehicle at `point` (world units), builds its physics and starts its engine sound.
    virtual void setupVehicleAtStartPoint(const engine::Vec2& point);
    /// The per-frame step, once per frame after the physics sub-steps.
    void updateCharacterGraphics() override;
    /// Puts the sprites where the bodies are and the focus point on the vehicle (or the thrown bear),
    /// as the per-frame step begins by doing, and nothing else: for a frame drawn before the first step.
    virtual void placeSpritesOnBodies() {}

    // --- steps the concrete vehicle supplies ---------------------------------------------------
    virtual void initPhysics() {}
    virtual void createDynamicSuspension() {}
    virtual void updateDynamicSuspensionSprites() {}
    virtual void updateVehicleControls() {}
    virtual void updateVehicleMotorState() {}
    virtual void updateGhostRiderData() {}
    /// The crash: tells the environment's onCrash, then marks the vehicle crashed. Concrete vehicles
    /// then throw the rider off.
    virtual void explodeVehicle();

    /// Registers the top, front-wheel and rear-wheel handlers against the track.
    void initCollisionDetection();

    // --- pedals ------------------------------------------------------------------------------
    /// `gas` 1.5 while the gas is held, else 0; the throttle becomes gas x 90.
    void updateVehicleSpeed(float gas);
    void updateVehicleBreakPedalWithStatus(bool braking);

    /// The rotation assist: the chassis's spin limit, 2 rad/s, or 20 when airborne and far over.
    void updateVehicleRotation();

    // --- sound -------------------------------------------------------------------------------
    void playCrashSound();
    void startVehicleEngineSound();
    void stopVehicleEngineSound();
    void updateAudioGain();
    /// Every 0.1 s: the engine sound follows the engine speed.
    void updateVehicleSoundsWithDeltaTime(float dt);

    void initCharacterShadow();

    // --- ghost recording and computer racers -------------------------------------------------
    /// The samples one run can hold; once full, the last one is overwritten every frame.
    static constexpr unsigned kGhostCapacity = tVehicleGhostCoords::kMaxRecordsPerRun;
    /// Seconds after the finish at which the recorded run is offered for saving.
    static constexpr float kGhostSaveDelay = 5.0f;
    /// The file name of the race data of `slot` (0 black, 1 red) on the given area and track.
    static std::string raceDataFileName(unsigned slot, unsigned terrain, unsigned level);

    /// Allocates the sample buffer (placement does it).
    void initVehicleGhostCoordRecorder();
    /// From the race start on, every frame appends a sample.
    void startTheGhostRecorder();
    /// At the finish: the run is offered for saving kGhostSaveDelay seconds later (once).
    void getReadyToStopGhostRecorder();
    /// Stops recording and writes the run over a stored one it beats, trying the slots in the order
    /// the save alternator gives. Only the first call does anything.
    void saveVehicleCoordsToComputerRacer();
    /// Makes the black and red racers, each with the stored run of its slot (placement does it).
    void initComputerVehicles();
    void startTheComputerVehicles();
    /// `dt` is the raw frame time in seconds.
    void updateComputerVehicles(float dt);
    /// Appends `sample`, or overwrites the last slot when the buffer is full; only while recording.
    void recordGhostSample(const tVehicleGhostCoords& sample);

    bool getIsRecording() const { return isRecording; }
    bool getIsGhostSaved() const { return isGhostSaved; }
    unsigned getGhostSampleCount() const { return ghostSampleCount; }
    /// The samples recorded so far (getGhostSampleCount of them).
    const tVehicleGhostCoords* getGhostSamples() const { return ghostSamples.data(); }
    /// Null before placement or without a level to drive on.
    CharacterComputerVehicle* getBlackRacer() const { return blackRacer.get(); }
    CharacterComputerVehicle* getRedRacer() const { return redRacer.get(); }
    /// The process-wide alternator of the save order: 0 when the program starts, flipped at every save.
    static int getSaveAlternator() { return saveAlternator; }
    /// Back to the state of a fresh program (tests).
    static void resetSaveAlternator() { saveAlternator = 0; }

    // --- snow spray --------------------------------------------------------------------------
    /// Makes the rear wheel's spray (once) in the environment's level layer, or under the vehicle
    /// without one; it emits nothing until the rear track spins.
    void setupWheelParticleEmitters();
    /// Moves the spray to the bottom of the rear track wheel, turns it and sets its rate.
    void updateWheelParticleEmitters();
    void stopComputerWheelParticleEmitters();
    void setupVehicleExplosionEmitters() {}
    /// Null until the physics is built.
    WheelParticleEmitter* getWheelEmitter() const { return wheelEmitter.get(); }

    /// World units per second by which the rear track's rim (radius 150) outruns or lags the vehicle.
    static double wheelspinOf(double chassisSpeed, double rearAngularVelocity);
    /// Particles per second: the wheelspin, at most 50, while the rear wheel is on the ground, the
    /// wheelspin is above 50 and the wheel turns faster than 5 rad/s; otherwise 0.
    static float wheelSprayEmissionRate(double wheelspin, bool rearWheelOnGround, double rearAngularVelocity);
    /// Degrees counter-clockwise: 160 from the ground segment's direction when driving forwards
    /// (`driveDirection` 1), 20 otherwise.
    static float wheelSprayAngle(cpVect groundDirection, float driveDirection);
    /// The spray's colour in area `terrain` (0 to 2): the track-top colour, white when its alpha is
    /// 0. False for any other area, whose spray keeps the emitter's own colours.
    static bool wheelSprayColorForArea(unsigned terrain, engine::Color4B raceTrackTopColor, engine::Color4F& color);

    // --- what the contact handlers do ----------------------------------------------------------
    /// A first contact of the top circle with the track at `speed` (world units per second).
    void registerTopImpact(double speed);
    void noteFrontWheelContact() { framesSinceFrontContact = 0; }
    /// `groundDirection` is (b - a) of the touched track segment, or null to keep the last one.
    void noteRearWheelContact(const cpVect* groundDirection);

    // --- pure rules (shared with tests) ----------------------------------------------------------
    /// 5 x the faster wheel's angular speed, or 0 without throttle.
    static float engineSpeedTarget(float throttle, double frontAngularVelocity, double rearAngularVelocity);
    /// Snaps to `target` within 15 (or from below 0), otherwise moves 2 towards it.
    static float nextEngineSpeed(float engineSpeed, float target);
    /// The chassis rotation in clockwise whole degrees (rounded down) of a body angle in radians.
    static int64_t clockwiseDegrees(double angle);
    /// The whole-turn reference the airborne rotation is measured from, for `degrees` on the ground.
    static int64_t referenceAngleFor(int64_t degrees);
    /// 10 when `degrees` is far over relative to `referenceAngle` (airborne), else 1.
    static int airborneRotationMultiplier(int64_t degrees, int64_t referenceAngle);

    // --- state -------------------------------------------------------------------------------
    bool getIsCrashed() const { return isCrashed; }
    /// Smoothed engine speed that drives the engine sound.
    float getEngineSpeed() const { return engineSpeed; }
    bool getFrontWheelOnGround() const { return frontWheelOnGround; }
    bool getRearWheelOnGround() const { return rearWheelOnGround; }
    int getFramesSinceFrontContact() const { return framesSinceFrontContact; }
    int getFramesSinceRearContact() const { return framesSinceRearContact; }
    int getTopImpactCount() const { return topImpactCount; }
    int getTopImpactCooldown() const { return topImpactCooldown; }
    bool getIsBraking() const { return isBraking; }
    bool getIsAccelerating() const { return isAccelerating; }
    float getThrottle() const { return throttle; }
    /// 1 or 10: scales the lean torque and the spin limit.
    int getRotationMultiplier() const { return rotationMultiplier; }
    int64_t getReferenceAngle() const { return referenceAngle; }
    /// Unclamped smoothed balance; 0.5 is upright.
    float getLeanValue() const { return leanValue; }
    cpVect getGroundDirection() const { return groundDirection; }
    float getMotorMaxForce() const { return motorMaxForce; }
    float getSpriteZ() const { return spriteZ; }
    /// Null without a level layer in the environment (there is no level to lie on) and before the
    /// vehicle is placed.
    CharacterShadow* getShadow() const { return shadow.get(); }

    cpSpace* getSpace() const { return space; }
    cpBody* getChassisBody() const { return chassisBody; }
    cpBody* getFrontWheelBody() const { return frontWheelBody; }
    cpBody* getRearWheelBody() const { return rearWheelBody; }
    cpConstraint* getFrontMotor() const { return frontMotor; }
    cpConstraint* getRearMotor() const { return rearMotor; }
    cpShape* getRearWheelShape() const { return rearWheelShape; }

protected:
    /// Frees the constraint and clears the handle; the space is not touched.
    static void freeConstraint(cpConstraint*& constraint);
    /// Frees every shape of the body, then the body, and clears the handle.
    static void freeBodyAndShapes(cpBody*& body);

    int topImpactCount = 0;
    int topImpactCooldown = 0;
    bool isCrashed = false;
    bool frontWheelOnGround = true;
    bool rearWheelOnGround = true;
    int framesSinceFrontContact = 0;
    int framesSinceRearContact = 0;
    bool isBraking = false;
    bool isAccelerating = false;
    float throttle = 0;
    float driveDirection = 1.0f;
    float motorMaxForce = 0;
    float engineSpeed = 0;
    float leanValue = 0;
    int rotationMultiplier = 0;
    int64_t referenceAngle = 0;
    cpVect groundDirection = cpvzero;
    float spriteZ = 0;
    float blackRacerZ = 0;
    float redRacerZ = 0;
    float frontRestLength = 0;
    float rearRestLength = 0;
    /// Drawn by the level container.
    engine::RefPtr<CharacterShadow> shadow;

    cpSpace* space = nullptr;
    cpBody* chassisBody = nullptr;
    cpBody* frontWheelBody = nullptr;
    cpBody* rearWheelBody = nullptr;
    cpShape* chassisShape = nullptr;
    cpShape* frontWheelShape = nullptr;
    cpShape* rearWheelShape = nullptr;
    cpConstraint* frontGroove = nullptr;
    cpConstraint* rearGroove = nullptr;
    cpConstraint* frontSpring = nullptr;
    cpConstraint* rearSpring = nullptr;
    cpConstraint* frontMotor = nullptr;
    cpConstraint* rearMotor = nullptr;

    // The sprites belong to the node they were added to (the batch node or the vehicle).
    engine::Sprite* bodySprite = nullptr;
    engine::Sprite* frontWheelSprite = nullptr;
    engine::Sprite* rearWheelSprite = nullptr;
    /// Drawn by the environment's level layer, or by the vehicle node when there is none.
    engine::RefPtr<WheelParticleEmitter> wheelEmitter;
    /// The engine and crash sounds.
    engine::RefPtr<CharacterAudio> audio;

    /// The ghost recorder.
    std::vector<tVehicleGhostCoords> ghostSamples;
    unsigned ghostSampleCount = 0;
    unsigned ghostCapacity = kGhostCapacity;
    bool ghostBufferAllocated = false;
    bool isRecording = false;
    bool isGhostSaved = false;
    bool isGhostSaveScheduled = false;
    /// The two opponents; also kept by the race's moving things.
    engine::RefPtr<CharacterComputerVehicle> blackRacer;
    engine::RefPtr<CharacterComputerVehicle> redRacer;

private:
    void saveGhostAfterFinish(float dt);
    CharacterComputerVehicle* makeComputerVehicle(unsigned slot, const char* name, float depth, engine::Color4B colour);

    static int saveAlternator;
    Environment environment;
    Controls drivingControls;
};
