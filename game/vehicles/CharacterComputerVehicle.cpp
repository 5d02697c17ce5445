/*
 * Replays a recorded run as a set of sprites that follow stored poses, with no physics of its own.
 * The order of calls matters: setEnvironment supplies the nodes and level data,
 * setVehicleProperties builds the hidden sprites and sets finishX, and playRecording stores the
 * samples, finds the finish time and shows the first pose. After that, each
 * updateCharacterGraphics call made while the racer is running draws the sample at sampleIndex and
 * then steps the index on. The samples, sampleIndex, riderHidden and hasPassedFinish carry the
 * state from one update to the next.
 */
#include "game/vehicles/CharacterComputerVehicle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/level/LevelVertices.h"
#include "game/selection/RaceSelection.h"
#include "game/track/CharacterShadow.h"
#include "game/vehicles/CharacterSnowmobile.h"
#include "game/vehicles/CharacterSprites.h"
#include "game/vehicles/DynamicObjectsHolder.h"
#include "game/vehicles/geometry/SnowmobileGeometry.h"

namespace {

// smallWheelSprites is sized by the class's own constant, while the build loop reads
// snowmobile::kSmallWheels with the same index, so the two counts must stay equal.
static_assert(CharacterComputerVehicle::kSmallWheelCount == snowmobile::kSmallWheelCount,
              "the racers draw the snowmobile's idler wheels");

// Sprites hung under the body inherit this scale: the track's own 0.8 in x comes out as 2.4 on
// screen.
constexpr float kBodyScale = 3.0f;
// The wheel markers are drawn as large as these radii.
constexpr float kFrontMarkerRadius = 30.0f;
constexpr float kRearMarkerRadius = 150.0f;
constexpr int kMiddleRiderFrame = CharacterSnowmobile::kDriverFrameCount / 2;
// The shadow lies this far below the racer's sprites in z-order.
constexpr int kShadowBelowSprites = 50;
// A track that turns less than this (degrees) between poses does not animate.
constexpr float kTrackAnimationMinRotation = 1.0f;

// Sprite tints take no alpha, so the fourth component is dropped here.
engine::Color3B rgbOf(engine::Color4B colour) { return engine::Color3B(colour.r, colour.g, colour.b); }

}  // namespace

CharacterComputerVehicle* CharacterComputerVehicle::create() {
    return engine::createAutoreleased<CharacterComputerVehicle>();
}

// Here, where the shadow's class is complete.
CharacterComputerVehicle::CharacterComputerVehicle() = default;
CharacterComputerVehicle::~CharacterComputerVehicle() = default;

bool CharacterComputerVehicle::init() {
    if (!Character::init()) return false;
    bodySprite = frontMarkerSprite = rearMarkerSprite = riderSprite = nullptr;
    frontSuspensionSprite = frontSkiSprite = trackSprite = nullptr;
    std::fill(std::begin(smallWheelSprites), std::end(smallWheelSprites), nullptr);
    return true;
}

// The holder is also handed to the base class, because driverFrames looks it up there and not in
// the environment.
void CharacterComputerVehicle::setEnvironment(const CharacterVehicle::Environment& value) {
    environment = value;
    setDynamicObjectsHolder(value.dynamicObjects);
}

// Returns a reference, so an unnamed racer needs an empty string that outlives the call.
const std::string& CharacterComputerVehicle::getRacerName() const {
    static const std::string kNone;
    return racerName ? racerName->getString() : kNone;
}

engine::Sprite* CharacterComputerVehicle::addRacerSprite(const char* frameName, engine::Node* parent, int zOrder,
                                                         float vertexZ) {
    engine::Sprite* sprite =
        characterSpriteOfFrame(frameName, "CharacterComputerVehicle", "racer", reportedMissingFrame);
    spriteParentFor(parent, sprite, this)->addChild(sprite, zOrder);
    // zOrder sorts the sprite among its siblings, while vertexZ is an absolute depth. For parts
    // under the body the two therefore differ: the track has order -5 but depth d - 5.
    sprite->setVertexZ(vertexZ);
    return sprite;
}

void CharacterComputerVehicle::setVehicleProperties(unsigned, const std::string& name, const engine::Vec3& point,
                                                    engine::Color4B riderColour, engine::Color4B vehicleColour, float,
                                                    const engine::Vec2& anchor) {
    // The body sprite marks the racer as built. A second call changes nothing, not even the name
    // or the colours.
    if (bodySprite) return;
    racerName = engine::String::create(name);
    const float d = point.z;
    const engine::Vec2 position(point.x, point.y);
    const engine::Color3B tint = rgbOf(vehicleColour);
    engine::Node* batch = environment.batchNode;

    bodySprite = addRacerSprite("fullVehicleBodyLong.png", batch, static_cast<int>(d), d);
    bodySprite->setScale(kBodyScale);
    bodySprite->setAnchorPoint(anchor);
    bodySprite->setColor(tint);
    bodySprite->setPosition(position);

    const auto addMarker = [&](float radius) {
        engine::Sprite* marker = addRacerSprite("blank4x4.png", batch, static_cast<int>(d - 10), d - 10);
        const float width = marker->getContentSize().width;
        // The scale makes half the sprite's width equal the radius: for a frame 4 units wide,
        // radius 30 gives 30 / 2 = 15 and radius 150 gives 75. A frame without width keeps scale 1
        // instead of dividing by zero.
        marker->setScale(width > 0 ? radius / (width / 2) : 1.0f);
        marker->setPosition(position);
        return marker;
    };
    frontMarkerSprite = addMarker(kFrontMarkerRadius);
    rearMarkerSprite = addMarker(kRearMarkerRadius);

    // Position and rotation are in the body's own space, so the rider follows the body and
    // showPose never has to move it.
    riderSprite = addRacerSprite("rider_7.png", bodySprite, 0, d + 20);
    riderSprite->setColor(rgbOf(riderColour));
    riderSprite->setRotation(10);
    riderSprite->setPosition(engine::Vec2(20, 14));
    riderSprite->setAnchorPoint(engine::Vec2(0, 0));
    riderSprite->setScale(1);

    frontSuspensionSprite = addRacerSprite("frontSuspension.png", bodySprite, 15, d + 15);
    frontSuspensionSprite->setPosition(engine::Vec2(280, 90));
    // Anchored at the middle of its top edge, so the recorded suspension scale stretches it
    // downwards from its mount.
    frontSuspensionSprite->setAnchorPoint(engine::Vec2(0.5f, 1));
    frontSuspensionSprite->setRotation(5);
    frontSuspensionSprite->setColor(tint);

    // Added to the batch and not to the body, because each pose records the ski's position and
    // rotation separately from the body's.
    frontSkiSprite = addRacerSprite("frontSki.png", batch, static_cast<int>(d + 30), d + 30);
    frontSkiSprite->setScaleX(static_cast<float>(snowmobile::kSkiScale.x));
    frontSkiSprite->setScaleY(static_cast<float>(snowmobile::kSkiScale.y));
    frontSkiSprite->setAnchorPoint(
        engine::Vec2(static_cast<float>(snowmobile::kSkiAnchor.x), static_cast<float>(snowmobile::kSkiAnchor.y)));
    frontSkiSprite->setColor(tint);
    frontSkiSprite->setPosition(position);

    const float trackZ = d - 5;
    trackSprite = addRacerSprite("snowmobileTrack1.png", bodySprite, -5, trackZ);
    trackSprite->setPosition(engine::Vec2(220, -10));
    trackSprite->setAnchorPoint(engine::Vec2(0.9f, 0.5f));
    trackSprite->setRotation(-5);
    trackSprite->setScaleX(0.8f);
    trackSprite->setScaleY(1);
    trackSprite->setColor(engine::Color3B(0, 0, 0));
    for (int i = 0; i < kSmallWheelCount; ++i) {
        // The wheels hang from the track and keep these places on it; a pose changes only their
        // rotation.
        engine::Sprite* wheel = addRacerSprite("smallWheel.png", trackSprite, 2, trackZ + 2);
        wheel->setScale(static_cast<float>(snowmobile::kSmallWheels[i].scale));
        wheel->setPosition(engine::Vec2(static_cast<float>(snowmobile::kSmallWheels[i].position.x),
                                        static_cast<float>(snowmobile::kSmallWheels[i].position.y)));
        smallWheelSprites[i] = wheel;
    }

    startPoint = position;
    focusPosition = position;
    racerZ = d;
    riderFrame = kMiddleRiderFrame;
    isRunning = false;
    hasPassedFinish = false;
    // Without a level the racer has no finish to pass.
    finishX = environment.levelVertices ? environment.levelVertices->vehicleFinishPoint.x : FLT_MAX;
    samples.clear();
    sampleIndex = 0;

    if (environment.levelLayer) {
        if (CharacterShadow* band = CharacterShadow::createWithLevelVertices(environment.levelVertices)) {
            // The racer keeps its own reference beside the level layer's, so the pointer stays
            // valid for later updates.
            shadow = band;
            environment.levelLayer->addChild(shadow.get(), static_cast<int>(d) - kShadowBelowSprites);
            shadow->updateShadowPosition({position.x, position.y, racerZ});
        }
    }
    // Nothing is shown until playRecording is given at least one sample.
    setVehicleVisible(false);
}

void CharacterComputerVehicle::setVehicleVisible(bool visible) {
    // A rider thrown off in the recording stays hidden whatever the racer does.
    if (riderSprite) riderSprite->setVisible(visible && !riderHidden);
    for (engine::Sprite* sprite :
         {bodySprite, frontMarkerSprite, rearMarkerSprite, frontSuspensionSprite, trackSprite, frontSkiSprite}) {
        if (sprite) sprite->setVisible(visible);
    }
    if (shadow) shadow->setVisible(visible);
}

void CharacterComputerVehicle::playRecordingnumber(const std::string& prefix, unsigned slot) {
    // For example, prefix "run", slot 1, terrain 2 and level 3 give "run_1_2_3".
    const std::string name = CorvaneGameUtility::stringWithFormat(
        "%s_%u_%u_%u", prefix.c_str(), slot, RaceSelection::getTerrainNumber(), RaceSelection::getLevelNumber());
    playRecording(CorvaneGameUtility::readVehicleRaceDataFromFile(name));
}

void CharacterComputerVehicle::playRecording(std::vector<tVehicleGhostCoords> recording) {
    // finishX must be set by now, since the search below compares every pose with it until one is
    // past the line.
    samples = std::move(recording);
    sampleIndex = 0;
    hasPassedFinish = false;
    recordedFinishTime = kNoRecordingTime;
    if (samples.empty()) {
        hasNoRecording = true;
        setVehicleVisible(false);
        return;
    }
    hasNoRecording = false;
    // The run's time is where it first crossed the line. A run goes on for a few seconds past the
    // finish, so its last pose would make it look slower than it was and let slower runs replace it;
    // a run that never crosses counts as none.
    for (const tVehicleGhostCoords& sample : samples) {
        // A pose exactly on the line does not count: with the finish at 1000 and poses at 990,
        // 1000 and 1004, the time is taken from the third.
        if (sample.bodyX > finishX) {
            recordedFinishTime = sample.raceTime;
            break;
        }
    }
    setVehicleVisible(true);
    const tVehicleGhostCoords& first = samples.front();
    showRiderFrame(first.riderFrame);
    showPose(first);
    // The track's angle relative to the body is taken from the first pose alone; showPose leaves
    // it as it is.
    if (trackSprite) trackSprite->setRotation(first.trackRotation);
    focusPosition = engine::Vec2(first.bodyX, first.bodyY);
    // Placed here as well, because updateCharacterGraphics does nothing until the racer is
    // running.
    if (shadow) shadow->updateShadowPosition({first.bodyX, first.bodyY, racerZ});
}

// Returns null when the holder, its dictionary or the entry is absent; showRiderFrame then keeps
// the current picture.
engine::Array* CharacterComputerVehicle::driverFrames() const {
    const DynamicObjectsHolder* holder = getDynamicObjectsHolder();
    engine::Dictionary* arrays = holder ? holder->getSharedFrameArrays() : nullptr;
    return arrays ? arrays->arrayForKey(CharacterSnowmobile::kDriverFramesKey) : nullptr;
}

void CharacterComputerVehicle::showRiderFrame(int32_t frame) {
    // Tested before the clamp, which would turn the marker into an ordinary frame number.
    if (frame == tVehicleGhostCoords::kNoRiderFrame) {
        riderHidden = true;
        riderFrame = kMiddleRiderFrame;
        if (riderSprite) riderSprite->setVisible(false);
        return;
    }
    // Out-of-range frames go to the nearest end, so -3 becomes 0. The number is stored even if the
    // picture cannot be changed below, and being non-negative it can be cast to size_t.
    riderFrame = std::min<int32_t>(std::max<int32_t>(frame, 0), tVehicleGhostCoords::kLastRiderFrame);
    engine::Array* frames = driverFrames();
    if (!riderSprite || !frames || static_cast<size_t>(riderFrame) >= frames->count()) return;
    // Only a sprite of the sheet can take one of its frames.
    if (!riderSprite->getTexture()) return;
    riderSprite->setDisplayFrame(static_cast<engine::SpriteFrame*>(frames->objectAtIndex(riderFrame)));
}

// Body and ski take recorded positions directly, while the wheels and suspension get only a
// rotation or a scale because they ride on the body. The wheels all share the one rearRotation.
void CharacterComputerVehicle::showPose(const tVehicleGhostCoords& s) {
    if (bodySprite) {
        bodySprite->setPosition(engine::Vec2(s.bodyX, s.bodyY));
        bodySprite->setRotation(s.bodyRotation);
    }
    if (frontSkiSprite) {
        frontSkiSprite->setPosition(engine::Vec2(s.frontX, s.frontY));
        frontSkiSprite->setRotation(s.frontRotation);
    }
    for (engine::Sprite* wheel : smallWheelSprites) {
        if (wheel) wheel->setRotation(s.rearRotation);
    }
    if (frontSuspensionSprite) frontSuspensionSprite->setScaleY(s.suspensionScale);
}

void CharacterComputerVehicle::showTrackFrame(const char* frameName) {
    if (!trackSprite || !trackSprite->getTexture()) return;
    // An unknown frame name leaves the track's current picture in place.
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName)) {
        trackSprite->setDisplayFrame(frame);
    }
}

void CharacterComputerVehicle::updateCharacterGraphics() {
    if (!isRunning || samples.empty()) return;
    // Read before showPose moves the body, so the focus and the shadow hold the pose drawn by the
    // previous update.
    if (bodySprite) focusPosition = bodySprite->getPosition();
    if (shadow) shadow->updateShadowPosition({focusPosition.x, focusPosition.y, racerZ});
    Character::updateCharacterGraphics();

    const unsigned count = static_cast<unsigned>(samples.size());
    if (sampleIndex >= count) sampleIndex = count - 1;
    const tVehicleGhostCoords& s = samples[sampleIndex];
    // Once the no-rider frame has been met, rider frames in later samples are ignored.
    if (riderHidden) {
        riderFrame = kMiddleRiderFrame;
    } else {
        showRiderFrame(s.riderFrame);
    }
    // The size of the pose's own rearRotation is what is tested, in either direction: -12 swaps
    // the picture, -0.5 does not. Past the finish the track picture stays fixed.
    if (!hasPassedFinish && std::fabs(s.rearRotation) > kTrackAnimationMinRotation) {
        trackFrameToggle = !trackFrameToggle;
        showTrackFrame(trackFrameToggle ? "snowmobileTrack2.png" : "snowmobileTrack1.png");
    }
    showPose(s);

    // The index moves on after drawing and stops at the last sample: with three samples it goes 0,
    // 1, 2 and stays at 2, so the final pose is held.
    if (sampleIndex + 1 < count) {
        sampleIndex += 1;
        const tVehicleGhostCoords& next = samples[sampleIndex];
        // The sample tested is the one the next update will draw, so the finish is reported one
        // update before that pose appears. If the run starts before the line, this is the same
        // sample that gave recordedFinishTime.
        if (!hasPassedFinish && next.bodyX > finishX) {
            // Set before the callback runs, and it limits the report to once per playback;
            // playRecording clears it.
            hasPassedFinish = true;
            if (environment.onRacerFinished) environment.onRacerFinished(next.raceTime, getRacerName());
        }
    }
}
