#include "game/vehicles/CharacterComputerVehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "VehicleWorld.h"
#include "data/TestFiles.h"
#include "engine/scene/Sprite.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/level/LevelVertices.h"
#include "game/menus/SelectLevelScene.h"

namespace {

constexpr float kFinishX = 5000;
constexpr unsigned kTerrain = 1;
constexpr unsigned kLevel = 4;

/// A run that crosses the finish line in the sample whose race time is `finishTime`: sample i has
/// race time finishTime * i / 100 and lies past the line from sample 100 on.
std::vector<tVehicleGhostCoords> runFinishingAt(float finishTime, int samples = 130) {
    std::vector<tVehicleGhostCoords> run;
    for (int i = 0; i < samples; ++i) {
        tVehicleGhostCoords s;
        s.bodyX = kFinishX * static_cast<float>(i + 1) / 100.0f - kFinishX / 100.0f * 0.5f;
        s.bodyY = 100.0f + i;
        s.frontX = s.bodyX + 400;
        s.frontY = s.bodyY - 50;
        s.rearX = s.bodyX - 300;
        s.rearY = s.bodyY - 60;
        s.bodyRotation = static_cast<float>(i % 30);
        s.frontRotation = 2;
        s.rearRotation = 10.0f * i;
        s.riderFrame = i % 15;
        s.trackRotation = -3;
        s.suspensionScale = 0.5f + 0.001f * i;
        s.raceTime = static_cast<float>(finishTime * i / 100.0);
        run.push_back(s);
    }
    return run;
}

std::string fileOfSlot(unsigned slot) { return CharacterVehicle::raceDataFileName(slot, kTerrain, kLevel); }

class ComputerRacerTest : public VehicleWorldTest {
protected:
    void SetUp() override {
        VehicleWorldTest::SetUp();
        CharacterVehicle::resetSaveAlternator();
        SelectLevelScene::setTerrainNumber(kTerrain);
        SelectLevelScene::setLevelNumber(kLevel);
        vertices = LevelVertices::create();
        vertices->retain();
        vertices->vehicleStartPoint = engine::Point(0, 0);
        vertices->vehicleFinishPoint = engine::Point(kFinishX, 0);
        environmentBase.levelVertices = vertices;
        environmentBase.raceTime = [this] { return raceClock; };
        environmentBase.playerRaceDuration = [this] { return playerTime; };
        environmentBase.onRacerFinished = [this](float time, const std::string& name) {
            finishes.push_back({time, name});
        };
    }
    void TearDown() override {
        VehicleWorldTest::TearDown();
        engine::releaseAndClear(vertices);
        SelectLevelScene::setTerrainNumber(0);
        SelectLevelScene::setLevelNumber(0);
        CharacterVehicle::resetSaveAlternator();
    }

    void storeRun(unsigned slot, const std::vector<tVehicleGhostCoords>& run) {
        ASSERT_TRUE(CorvaneGameUtility::writeVehicleRaceDataToFile(fileOfSlot(slot), run.data(), run.size()));
    }
    std::string bytesOfSlot(unsigned slot) const {
        std::string bytes;
        if (!TestFiles::readFile(files.writable() + fileOfSlot(slot), bytes)) return "(none)";
        return bytes;
    }

    struct Finish {
        float time;
        std::string name;
    };
    TestFiles files;
    LevelVertices* vertices = nullptr;
    float raceClock = 0;
    float playerTime = 3000;
    std::vector<Finish> finishes;
};

TEST_F(ComputerRacerTest, WithoutRunsBothRacersAreHiddenStillAndCountAsNoTime) {
    makeSnowmobile(engine::Vec2(0, 1000));
    for (CharacterComputerVehicle* racer : {vehicle->getBlackRacer(), vehicle->getRedRacer()}) {
        ASSERT_NE(racer, nullptr);
        EXPECT_TRUE(racer->getHasNoRecording());
        EXPECT_EQ(racer->getSampleCount(), 0u);
        EXPECT_EQ(racer->getRecordedFinishTime(), 3000.0f);
        EXPECT_FALSE(racer->getBodySprite()->isVisible());
    }
    EXPECT_EQ(vehicle->getBlackRacer()->getRacerName(), "Black Computer");
    EXPECT_EQ(vehicle->getRedRacer()->getRacerName(), "Red Computer");
    EXPECT_EQ(vehicle->getBlackRacer()->getRacerZ(), -25.0f);
    EXPECT_EQ(vehicle->getRedRacer()->getRacerZ(), -40.0f);
    vehicle->startTheComputerVehicles();
    const engine::Vec2 before = vehicle->getRedRacer()->getBodySprite()->getPosition();
    for (int i = 0; i < 10; ++i) vehicle->updateComputerVehicles(1 / 60.0f);
    EXPECT_EQ(vehicle->getRedRacer()->getBodySprite()->getPosition(), before);
    EXPECT_FALSE(vehicle->getRedRacer()->getBodySprite()->isVisible());
    EXPECT_TRUE(finishes.empty());
}

TEST_F(ComputerRacerTest, AReplayShowsOnePosePerFrameStopsOnItsLastAndReportsTheFinishOnce) {
    const std::vector<tVehicleGhostCoords> run = runFinishingAt(20.0f, 130);
    storeRun(1, run);
    makeSnowmobile(engine::Vec2(0, 1000));
    CharacterComputerVehicle* red = vehicle->getRedRacer();
    ASSERT_EQ(red->getSampleCount(), 130u);
    EXPECT_EQ(red->getRecordedFinishTime(), 20.0f);
    // Loaded and visible at its first pose, but still until the race starts.
    EXPECT_TRUE(red->getBodySprite()->isVisible());
    EXPECT_EQ(red->getBodySprite()->getPosition().x, run[0].bodyX);
    vehicle->updateComputerVehicles(1 / 60.0f);
    EXPECT_EQ(red->getSampleIndex(), 0u);

    vehicle->startTheComputerVehicles();
    for (unsigned frame = 0; frame < 200; ++frame) {
        vehicle->updateComputerVehicles(1 / 60.0f);
        const tVehicleGhostCoords& shown = run[std::min<unsigned>(frame, 129)];
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_EQ(red->getBodySprite()->getPosition().x, shown.bodyX);
        ASSERT_EQ(red->getBodySprite()->getRotation(), shown.bodyRotation);
        ASSERT_EQ(red->getFrontSkiSprite()->getPosition().y, shown.frontY);
        ASSERT_EQ(red->getSmallWheelSprite(3)->getRotation(), shown.rearRotation);
        ASSERT_EQ(red->getFrontSuspensionSprite()->getScaleY(), shown.suspensionScale);
        ASSERT_EQ(red->getRiderFrame(), shown.riderFrame);
        // The entry is made in the frame the next pose shown is the first past the line.
        ASSERT_EQ(finishes.size(), frame >= 99 ? 1u : 0u);
    }
    EXPECT_TRUE(red->getHasPassedFinish());
    EXPECT_TRUE(red->getBodySprite()->isVisible());
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].time, 20.0f);
    EXPECT_EQ(finishes[0].name, "Red Computer");
    // The track keeps the rotation of the first pose.
    EXPECT_EQ(red->getTrackSprite()->getRotation(), run[0].trackRotation);
    EXPECT_TRUE(vehicle->getBlackRacer()->getHasNoRecording());
}

TEST_F(ComputerRacerTest, AThrownOffRiderStaysHiddenForTheRestOfTheReplay) {
    std::vector<tVehicleGhostCoords> run = runFinishingAt(20.0f, 10);
    run[4].riderFrame = tVehicleGhostCoords::kNoRiderFrame;
    storeRun(0, run);
    makeSnowmobile(engine::Vec2(0, 1000));
    CharacterComputerVehicle* black = vehicle->getBlackRacer();
    vehicle->startTheComputerVehicles();
    for (unsigned frame = 0; frame < 10; ++frame) {
        vehicle->updateComputerVehicles(1 / 60.0f);
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(black->getRiderSprite()->isVisible(), frame < 4);
        EXPECT_EQ(black->getRiderFrame(), frame < 4 ? run[frame].riderFrame : 7);
    }
    // A run that never crosses the line counts as no time, so any finished run replaces it.
    EXPECT_EQ(black->getRecordedFinishTime(), 3000.0f);
}

TEST_F(ComputerRacerTest, DamagedRunsReplayTheirGoodPartAndNoNaNReachesASprite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<tVehicleGhostCoords> run = runFinishingAt(20.0f, 40);
    run[25].frontY = nan;
    storeRun(0, run);
    // The red slot holds 59 bytes: no whole record, no racer.
    const std::string partial = tVehicleGhostCoords::encodeRecords(run.data(), 1).substr(0, 59);
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + fileOfSlot(1), partial));
    makeSnowmobile(engine::Vec2(0, 1000));
    EXPECT_EQ(vehicle->getBlackRacer()->getSampleCount(), 25u);
    EXPECT_TRUE(vehicle->getRedRacer()->getHasNoRecording());
    vehicle->startTheComputerVehicles();
    for (int frame = 0; frame < 60; ++frame) {
        vehicle->updateComputerVehicles(1 / 60.0f);
        const engine::Sprite* ski = vehicle->getBlackRacer()->getFrontSkiSprite();
        ASSERT_TRUE(std::isfinite(ski->getPosition().x) && std::isfinite(ski->getPosition().y));
        ASSERT_TRUE(std::isfinite(vehicle->getBlackRacer()->getFocusPosition().y));
    }
    EXPECT_EQ(vehicle->getBlackRacer()->getBodySprite()->getPosition().x, run[24].bodyX);
}

TEST_F(ComputerRacerTest, TheRecorderTakesOnePoseAFrameFromTheStartUntilTheSave) {
    addFlatGround();
    makeSnowmobile(engine::Vec2(0, 1000));
    hold(true, false);
    stepFrame(20);
    EXPECT_EQ(vehicle->getGhostSampleCount(), 0u);
    vehicle->startTheGhostRecorder();
    float trackRotationBefore = 0, suspensionScaleBefore = 0;
    for (int frame = 0; frame < 30; ++frame) {
        raceClock = frame / 60.0f;
        trackRotationBefore = vehicle->getTrackSprite()->getRotation();
        suspensionScaleBefore = vehicle->getFrontSuspensionSprite()->getScaleY();
        stepFrame();
    }
    ASSERT_EQ(vehicle->getGhostSampleCount(), 30u);
    const tVehicleGhostCoords& last = vehicle->getGhostSamples()[29];
    EXPECT_EQ(last.bodyX, vehicle->getBodySprite()->getPosition().x);
    EXPECT_EQ(last.frontY, vehicle->getFrontSkiSprite()->getPosition().y);
    EXPECT_EQ(last.rearRotation, vehicle->getRearMarkerSprite()->getRotation());
    // The suspension sprites move after the pose is taken in the frame's step.
    EXPECT_EQ(last.trackRotation, trackRotationBefore);
    EXPECT_EQ(last.suspensionScale, suspensionScaleBefore);
    EXPECT_EQ(last.riderFrame, vehicle->getDriverFrame());
    EXPECT_EQ(last.raceTime, 29 / 60.0f);
    EXPECT_TRUE(last.isReplayable());

    // A crashed vehicle records that it has no rider.
    vehicle->explodeVehicle();
    stepFrame();
    EXPECT_EQ(vehicle->getGhostSamples()[30].riderFrame, tVehicleGhostCoords::kNoRiderFrame);

    playerTime = 3000;  // not finished: nothing is written, and the recorder stops all the same
    vehicle->saveVehicleCoordsToComputerRacer();
    EXPECT_TRUE(vehicle->getIsGhostSaved());
    stepFrame(5);
    EXPECT_EQ(vehicle->getGhostSampleCount(), 31u);
    EXPECT_EQ(bytesOfSlot(0), "(none)");
    EXPECT_EQ(bytesOfSlot(1), "(none)");
}

TEST_F(ComputerRacerTest, AFullBufferKeepsOverwritingItsLastSample) {
    makeSnowmobile(engine::Vec2(0, 5000));
    vehicle->startTheGhostRecorder();
    tVehicleGhostCoords s;
    for (unsigned i = 0; i < CharacterVehicle::kGhostCapacity + 3; ++i) {
        s.raceTime = static_cast<float>(i);
        vehicle->recordGhostSample(s);
    }
    ASSERT_EQ(vehicle->getGhostSampleCount(), CharacterVehicle::kGhostCapacity);
    EXPECT_EQ(vehicle->getGhostSamples()[CharacterVehicle::kGhostCapacity - 2].raceTime,
              static_cast<float>(CharacterVehicle::kGhostCapacity - 2));
    EXPECT_EQ(vehicle->getGhostSamples()[CharacterVehicle::kGhostCapacity - 1].raceTime,
              static_cast<float>(CharacterVehicle::kGhostCapacity + 2));
}

TEST_F(ComputerRacerTest, FinishedRunsReplaceOnlyStoredRunsTheyBeatInAlternatingOrder) {
    // Each row is one race after the last, in one program run: the time the player finishes in,
    // and the slot the run must be written to (-1: none).
    struct Row {
        float finishTime;
        int writtenSlot;
        float blackAfter;
        float redAfter;
    };
    const Row rows[] = {
        {50, 1, 3000, 50},  // first save of the program: the red slot first; empty slots count 3000
        {60, 0, 60, 50},    // black first now; the empty black slot takes it
        {55, 0, 55, 50},    // red first: 55 does not beat 50, but beats black's 60
        {70, -1, 55, 50},   // black first: 70 beats neither
        {52, 0, 52, 50},    // red first: not faster than 50; black's 55 is beaten
        {52, -1, 52, 50},   // black first: an equal time beats nothing, nor does it beat red
        {40, 1, 52, 40},    // red first: beaten
        {45, 0, 45, 40},    // black first: 45 beats 52
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("finish time " + std::to_string(row.finishTime));
        makeSnowmobile(engine::Vec2(0, 5000));
        const std::string blackBefore = bytesOfSlot(0);
        const std::string redBefore = bytesOfSlot(1);
        vehicle->startTheGhostRecorder();
        // The run goes on past the line, as a race does for 5 s after the finish.
        for (const tVehicleGhostCoords& s : runFinishingAt(row.finishTime, 120 + (&row - rows)))
            vehicle->recordGhostSample(s);
        playerTime = row.finishTime;
        vehicle->saveVehicleCoordsToComputerRacer();
        vehicle->saveVehicleCoordsToComputerRacer();  // only the first call counts
        const std::string written =
            tVehicleGhostCoords::encodeRecords(vehicle->getGhostSamples(), vehicle->getGhostSampleCount());
        // Compared whole but not printed: the runs are kilobytes of binary.
        EXPECT_TRUE(bytesOfSlot(0) == (row.writtenSlot == 0 ? written : blackBefore));
        EXPECT_TRUE(bytesOfSlot(1) == (row.writtenSlot == 1 ? written : redBefore));

        // The next race's racers carry the runs now stored.
        makeSnowmobile(engine::Vec2(0, 5000));
        EXPECT_EQ(vehicle->getBlackRacer()->getRecordedFinishTime(), row.blackAfter);
        EXPECT_EQ(vehicle->getRedRacer()->getRecordedFinishTime(), row.redAfter);
    }
}

TEST_F(ComputerRacerTest, TheSaveComesFiveSecondsAfterTheFinishOnce) {
    makeSnowmobile(engine::Vec2(0, 5000));
    vehicle->startTheGhostRecorder();
    for (const tVehicleGhostCoords& s : runFinishingAt(30, 110)) vehicle->recordGhostSample(s);
    playerTime = 30;
    vehicle->getReadyToStopGhostRecorder();
    vehicle->getReadyToStopGhostRecorder();
    vehicle->onEnter();  // scheduled work runs only on a node in a running scene
    for (int frame = 0; frame < 4 * 60; ++frame) driver.step();
    EXPECT_FALSE(vehicle->getIsGhostSaved());
    for (int frame = 0; frame < 2 * 60; ++frame) driver.step();
    EXPECT_TRUE(vehicle->getIsGhostSaved());
    EXPECT_NE(bytesOfSlot(1), "(none)");
    EXPECT_EQ(CharacterVehicle::getSaveAlternator(), 1);
    vehicle->onExit();
}

}  // namespace
