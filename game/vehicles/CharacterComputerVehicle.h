#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "game/data/tVehicleGhostCoords.h"
#include "game/vehicles/CharacterVehicle.h"

namespace engine {
class Array;
class Node;
class Sprite;
class String;
}  // namespace engine
class CharacterShadow;

/// An opponent without physics: it replays a run the player drove earlier on the same track, one
/// recorded pose per frame, drawn as a snowmobile in its own colours, and reports when its replay
/// passes the finish line.
class CharacterComputerVehicle : public Character {
public:
    static constexpr const char* kBlackRacerName = "Black Computer";
    static constexpr const char* kRedRacerName = "Red Computer";
    /// The finishing time of a racer without a run: slower than any finished run.
    static constexpr float kNoRecordingTime = 3000.0f;
    static constexpr int kSmallWheelCount = 6;

    static CharacterComputerVehicle* create();
    CharacterComputerVehicle();
    ~CharacterComputerVehicle() override;
    bool init() override;

    /// The race's batch node, level layer, vertex store and shared frames; call before
    /// setVehicleProperties. Nothing here is retained.
    void setEnvironment(const CharacterVehicle::Environment& environment);
    /// Builds the hidden racer at `point` (x, y, vertex depth). Only r, g, b of the colours are used;
    /// `scale` is not used; `anchor` is the body sprite's.
    void setVehicleProperties(unsigned slot, const std::string& name, const engine::Vec3& point,
                              engine::Color4B riderColour, engine::Color4B vehicleColour, float scale,
                              const engine::Vec2& anchor);
    /// Loads the race data file "<prefix>_<slot>_<area>_<track>" and shows its first pose; without a
    /// replayable sample the racer stays hidden and never moves.
    void playRecordingnumber(const std::string& prefix, unsigned slot);
    /// Replays `samples` as if they had been loaded from a file (tests, tools).
    void playRecording(std::vector<tVehicleGhostCoords> samples);
    void setIsVehicleRunning(bool running) { isRunning = running; }
    void setVehicleVisible(bool visible);
    /// The replay step: shows the next recorded pose (or stays on the last one).
    void updateCharacterGraphics() override;

    void showTerrainComplete() override {}
    void showPlayNextLevel() override {}
    void showTryAgain() override {}

    const std::string& getRacerName() const;
    unsigned getSampleCount() const { return static_cast<unsigned>(samples.size()); }
    unsigned getSampleIndex() const { return sampleIndex; }
    bool getHasNoRecording() const { return hasNoRecording; }
    /// Seconds: the race time of the first pose past the finish line, or kNoRecordingTime when the
    /// run has no such pose.
    float getRecordedFinishTime() const { return recordedFinishTime; }
    bool getIsRunning() const { return isRunning; }
    bool getHasPassedFinish() const { return hasPassedFinish; }
    float getRacerZ() const { return racerZ; }
    int getRiderFrame() const { return riderFrame; }
    bool getTrackFrameToggle() const { return trackFrameToggle; }

    engine::Sprite* getBodySprite() const { return bodySprite; }
    engine::Sprite* getRiderSprite() const { return riderSprite; }
    engine::Sprite* getFrontSkiSprite() const { return frontSkiSprite; }
    engine::Sprite* getFrontSuspensionSprite() const { return frontSuspensionSprite; }
    engine::Sprite* getTrackSprite() const { return trackSprite; }
    engine::Sprite* getSmallWheelSprite(int index) const { return smallWheelSprites[index]; }
    CharacterShadow* getShadow() const { return shadow.get(); }

private:
    engine::Sprite* addRacerSprite(const char* frameName, engine::Node* parent, int zOrder, float vertexZ);
    /// The rider shows driver frame min(frame, 14), or is hidden for good at the no-rider frame.
    void showRiderFrame(int32_t frame);
    void showPose(const tVehicleGhostCoords& sample);
    void showTrackFrame(const char* frameName);
    engine::Array* driverFrames() const;

    CharacterVehicle::Environment environment;
    engine::RefPtr<engine::String> racerName;
    std::vector<tVehicleGhostCoords> samples;
    unsigned sampleIndex = 0;
    bool hasNoRecording = true;
    float recordedFinishTime = kNoRecordingTime;
    bool isRunning = false;
    bool hasPassedFinish = false;
    float finishX = 0;
    float racerZ = 0;
    int riderFrame = 7;
    bool trackFrameToggle = false;
    bool riderHidden = false;
    bool reportedMissingFrame = false;

    // The sprites belong to the node they were added to (the batch node, or this racer).
    engine::Sprite* bodySprite = nullptr;
    engine::Sprite* frontMarkerSprite = nullptr;
    engine::Sprite* rearMarkerSprite = nullptr;
    engine::Sprite* riderSprite = nullptr;
    engine::Sprite* frontSuspensionSprite = nullptr;
    engine::Sprite* frontSkiSprite = nullptr;
    engine::Sprite* trackSprite = nullptr;
    engine::Sprite* smallWheelSprites[kSmallWheelCount] = {};
    /// Drawn by the level layer.
    engine::RefPtr<CharacterShadow> shadow;
};
