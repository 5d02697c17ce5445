/*
 * Starts races on the fixture straight and checks what the track furniture, the shadow and the
 * scoreboard do as frames pass. The shared manager links the pieces: a test calls startRace, then
 * reads the container, the static objects and the HUD layer back through that manager. Frames
 * advance through driver, one at a time where a test looks for a change and in blocks where only
 * the end state counts. A finish, whether driven to or called on the HUD layer, is followed into
 * the list of places and on to the board's labels. The manager outlives a test, so its
 * configuration is loaded in SetUp and again in TearDown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TrackWorld.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/draw/CorvaneDrawNode.h"
#include "game/level/LevelVertices.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelContainer.h"
#include "game/track/CharacterShadow.h"
#include "game/track/LevelStaticObjects.h"
#include "game/vehicles/CharacterComputerVehicle.h"
#include "race/FixtureRaceTest.h"
#include "services/RecordingHost.h"

namespace {

/// A real race on the flat fixture straight, with the race furniture's frames in the cache and the
/// game's own "scoreBoard.plist" as the scoreboard settings.
class TrackInRaceTest : public FixtureRaceTest {
protected:
    void SetUp() override {
        // The base set-up comes first, then the search path, and the configuration last, because
        // the load can find the game's own settings only once their folder is on the path.
        FixtureRaceTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(gameAssets());
        manager()->loadGameConfiguration();
    }
    void TearDown() override {
        FixtureRaceTest::TearDown();
        // Back to the settings of the other tests' resource folders.
        manager()->loadGameConfiguration();
    }
    static CorvaneGameManager* manager() { return CorvaneGameManager::sharedManager(); }
    static LevelStaticObjects* statics() { return manager()->getLevelStaticObjectPtr(); }

    /// The start lamps visible now, pole 1 then pole 2.
    static std::string visibleLamps() {
        // Visible keys are joined in a fixed order with a space after each, so two lamp states can
        // be compared as plain strings. Lamps that do not exist count as dark, and with no lamp
        // lit the result is empty.
        std::string visible;
        for (int pole = 1; pole <= 2; ++pole) {
            for (const std::string& key : LevelStaticObjects::startLightKeys(pole)) {
                const engine::Sprite* lamp = statics()->getStartLight(key);
                if (lamp && lamp->isVisible()) visible += key + " ";
            }
        }
        return visible;
    }

    // As a fixture member this is constructed before SetUp runs and destroyed after TearDown, so
    // the frames are there for the whole race.
    SheetFrames frames;
};

TEST_F(TrackInRaceTest, TheLevelContainerBuildsTheStaticWorldAndTheManagerKeepsIt) {
    startRace();
    LevelStaticObjects* objects = statics();
    ASSERT_NE(objects, nullptr);
    LevelContainer* container = manager()->getLevelContainerPtr();
    EXPECT_EQ(objects->getParent(), container);
    EXPECT_EQ(container->getLevelStaticObjectsPtr(), objects);
    EXPECT_TRUE(objects->isWorldCreated());
    const LevelVertices* vertices = manager()->getLevelVerticesPtr();
    ASSERT_NE(objects->getBandNode(LevelStaticObjects::kTrackTop), nullptr);
    // The strip has one column for each cover point except the first, hence the count less one.
    EXPECT_EQ(objects->getBandNode(LevelStaticObjects::kTrackTop)->getTriangleStripVertexCount(),
              static_cast<unsigned>(vertices->groundCoverVertsCount - 1));
    EXPECT_EQ(container->getTrackTopNode(), objects->getBandNode(LevelStaticObjects::kTrackTop));
    EXPECT_TRUE(objects->hasScoreBoard());
    EXPECT_EQ(objects->getScoreBoardLineCount(), objects->getScoreBoardLabels().size());
}

TEST_F(TrackInRaceTest, TheVehicleCastsItsShadowFromTheLevelContainer) {
    startRace();
    CharacterVehicle* player = vehicle();
    ASSERT_NE(player, nullptr);
    CharacterShadow* shadow = player->getShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getParent(), manager()->getLevelContainerPtr());
    EXPECT_EQ(shadow->getZOrder(), -60);
    // Settled on the start platform, far enough from the start wall: six ground points under it.
    driver.advance(60);
    ASSERT_EQ(shadow->getTriangleStripVertexCount(), CharacterShadow::kBandPoints);
    const StripVertex* band = shadow->getVertColorArray();
    const float x = player->getFocusPosition().x;
    // Each column takes two vertices, so the last column starts at index 2 * (points - 1), which
    // is 10 for six points. The two checks together mean that the shadow reaches from behind the
    // focus point to beyond it.
    EXPECT_LE(band[0].x, x);
    EXPECT_GE(band[2 * (CharacterShadow::kBandPoints - 1)].x, x);
    // Spread in depth about the vehicle's plane.
    EXPECT_FLOAT_EQ(band[6].z + band[7].z, 2 * player->getSpriteZ());
}

TEST_F(TrackInRaceTest, TheCountdownLightsTheLampsFromTheBottomUp) {
    startRace();
    // Seeding the list with the state before the first step means that back() always has an
    // element, and that a wrong starting state fails the comparison too.
    std::vector<std::string> states = {visibleLamps()};
    for (int frame = 0; frame < 200; ++frame) {
        driver.step();
        // Only changes are recorded, so the 200 frames shrink to the sequence of distinct states.
        if (visibleLamps() != states.back()) states.push_back(visibleLamps());
    }
    // From the first frame on, never all five lamps at once.
    const std::vector<std::string> expected = {
        "red1 red2 ", "yellow1_3 yellow2_3 ", "yellow1_2 yellow2_2 ", "yellow1_1 yellow2_1 ", "green1 green2 ",
    };
    // Comparing whole lists also checks the order and rules out gaps: a frame with all lamps dark
    // between two stages would add an empty entry.
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(manager()->getHudLayer()->getIsRaceStarted());
}

TEST_F(TrackInRaceTest, AtTheFinishThePlayerTakesTheFirstPlaceAndTheCameraFliesToTheBoard) {
    GamePlayScene* race = startRace();
    ASSERT_NE(race, nullptr);
    holdGas();
    // The frame limit turns a race that never finishes into a failed assertion below instead of an
    // endless loop.
    for (int frame = 0; frame < 4000 && !race->getHasPassedFinishLine(); ++frame) driver.step();
    ASSERT_TRUE(race->getHasPassedFinishLine());

    HudLayer* hud = manager()->getHudLayer();
    EXPECT_EQ(statics()->getResultCount(), 1u);
    EXPECT_EQ(statics()->getPlaceName(0), "Me");
    EXPECT_FLOAT_EQ(statics()->getPlaceTime(0), hud->getPlayerRaceDuration());
    // The settings map a place to its line on the board, so the label is looked up through that
    // index and not by the place number itself.
    const unsigned nameLine = static_cast<unsigned>(statics()->getScoreBoardSettings().nameLineIndex[0]);
    const unsigned timeLine = static_cast<unsigned>(statics()->getScoreBoardSettings().scoreLineIndex[0]);
    // A negative index would become a huge unsigned value in the casts above, and at() then throws
    // instead of reading outside the labels.
    EXPECT_EQ(statics()->getScoreBoardLabels().at(nameLine)->getString(), "Me");
    EXPECT_EQ(statics()->getScoreBoardLabels().at(timeLine)->getString(),
              LevelStaticObjects::formatScoreTime(hud->getPlayerRaceDuration()));

    // The flight centre glides until it is within 100 of the board's camera target.
    const CorvanePoint target = statics()->getScoreBoardCameraTarget();
    auto distance = [&] {
        const float* centre = race->getFlightCentre();
        return std::hypot(target.x - centre[0], target.y - centre[1]);
    };
    const float before = distance();
    // The flight must still have a good way to go here, otherwise the closeness checks after 150
    // frames could pass without any movement.
    ASSERT_GT(before, 150);
    driver.advance(150);
    const float* centre = race->getFlightCentre();
    EXPECT_LE(std::fabs(target.x - centre[0]), 100.0f + 1.0f);
    EXPECT_LE(std::fabs(target.y - centre[1]), 100.0f + 1.0f);
    EXPECT_NEAR(centre[2], target.z, 5.0f);
    // Finishing once fills one place: a second finish call is ignored.
    hud->finishedRace();
    EXPECT_EQ(statics()->getResultCount(), 1u);
}

TEST_F(TrackInRaceTest, AStoredRunThatFinishesFirstTakesTheFirstPlaceOnceAndThePlayerTheNext) {
    // A stored black run that races down the straight far faster than any snowmobile.
    std::vector<tVehicleGhostCoords> run(120);
    // Sample i lies at x = 5000 * i and is stamped i / 60 seconds, so the last one, number 119, is
    // at x = 595000 after about 1.98 seconds.
    for (size_t i = 0; i < run.size(); ++i) {
        run[i].bodyX = 5000.0f * static_cast<float>(i);
        run[i].frontX = run[i].bodyX + 400;
        run[i].rearX = run[i].bodyX - 300;
        run[i].suspensionScale = 1;
        run[i].riderFrame = 7;
        run[i].raceTime = static_cast<float>(i) / 60.0f;
    }
    // The file has to exist before startRace, since the racer is expected to hold its samples as
    // soon as the race has started.
    ASSERT_TRUE(CorvaneGameUtility::writeVehicleRaceDataToFile(CharacterVehicle::raceDataFileName(0, 9, 0), run.data(),
                                                               run.size()));
    GamePlayScene* race = startRace();
    ASSERT_NE(race, nullptr);
    const CharacterComputerVehicle* black = vehicle()->getBlackRacer();
    ASSERT_EQ(black->getSampleCount(), run.size());
    EXPECT_TRUE(vehicle()->getRedRacer()->getHasNoRecording());
    float blackTime = 0;
    // The expected time is that of the first sample strictly beyond the finish. With a finish at x
    // = 12000, for instance, that would be sample 3 at x = 15000, giving 0.05 seconds. If no
    // sample got that far the time would stay 0 and the assertion below would stop the test.
    for (const tVehicleGhostCoords& s : run) {
        if (s.bodyX > manager()->getLevelVerticesPtr()->vehicleFinishPoint.x) {
            blackTime = s.raceTime;
            break;
        }
    }
    ASSERT_GT(blackTime, 0);
    EXPECT_EQ(black->getRecordedFinishTime(), blackTime);

    holdGas();
    for (int frame = 0; frame < 4000 && !race->getHasPassedFinishLine(); ++frame) driver.step();
    ASSERT_TRUE(race->getHasPassedFinishLine());
    // The extra frames leave time for a repeated entry to show up, which would raise the result
    // count above two.
    driver.advance(400);
    // The racer's entry was made once, when its replay crossed the line; the player came second.
    EXPECT_TRUE(black->getHasPassedFinish());
    EXPECT_EQ(statics()->getResultCount(), 2u);
    EXPECT_EQ(statics()->getPlaceName(0), "Black Computer");
    EXPECT_EQ(statics()->getPlaceTime(0), blackTime);
    EXPECT_EQ(statics()->getPlaceName(1), "Me");
    EXPECT_FLOAT_EQ(statics()->getPlaceTime(1), manager()->getHudLayer()->getPlayerRaceDuration());
}

TEST_F(TrackInRaceTest, ASignedInPlayerFinishesUnderTheGameServicesName) {
    RecordingHost host;
    host.userName = "Polar Pete";
    startRace();
    // The countdown has to be over before the finish is called by hand; the assertion on the HUD
    // layer confirms that 180 frames were enough.
    driver.advance(180);
    HudLayer* hud = manager()->getHudLayer();
    ASSERT_TRUE(hud->getIsRaceStarted());
    hud->finishedRace();
    EXPECT_EQ(statics()->getPlaceName(0), "Polar Pete");
    EXPECT_FLOAT_EQ(statics()->getPlaceTime(0), hud->getPlayerRaceDuration());
    // A lower bound on the duration keeps the comparison above from being met by two zeros.
    EXPECT_GT(hud->getPlayerRaceDuration(), 0.5f);
}

TEST_F(TrackInRaceTest, ANameWithLettersBeyondAsciiIsWrittenOnTheBoardLetterByLetter) {
    RecordingHost host;
    // The escapes are UTF-8, two bytes for each accented letter, so ten characters take twelve
    // bytes. A hex escape swallows every hex digit that follows it, so the character after one
    // must not be such a digit; here they are a space and a u.
    host.userName = "Zo\xC3\xAB \xC5\x81ukasz";  // "Zoe Lukasz" with a diaeresis and a stroke
    startRace();
    driver.advance(180);
    HudLayer* hud = manager()->getHudLayer();
    ASSERT_TRUE(hud->getIsRaceStarted());
    hud->finishedRace();
    EXPECT_EQ(statics()->getPlaceName(0), host.userName);
    const int line = statics()->getScoreBoardSettings().nameLineIndex[0];
    // The index is checked at both ends because the plain subscript below does no range check.
    ASSERT_GE(line, 0);
    ASSERT_LT(static_cast<size_t>(line), statics()->getScoreBoardLabels().size());
    const engine::LabelTTF* name = statics()->getScoreBoardLabels()[static_cast<size_t>(line)];
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), host.userName);
    // Each accented letter is one glyph as wide as its plain letter in the board's font: bytes drawn
    // as unknown characters would make the line wider.
    const engine::LabelTTF* plain = engine::LabelTTF::create("Zoe Lukasz", name->getFontName(), name->getFontSize());
    ASSERT_NE(plain, nullptr);
    // Without a positive width, two labels that both measured nothing would pass the comparison
    // that follows.
    EXPECT_GT(plain->getContentSize().width, 0);
    EXPECT_NEAR(name->getContentSize().width, plain->getContentSize().width, 0.5f);
    EXPECT_FLOAT_EQ(name->getContentSize().height, plain->getContentSize().height);
}

}  // namespace
