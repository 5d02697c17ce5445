/*
 * Takes a HUD through the stages of a race, from the starting lights to the clock, pause, crash,
 * finish and the menu that follows, and reads the outcome from its getters. Two sources of time
 * are kept apart: frames stepped by the driver move the countdown and the delayed menu, while the
 * race clock moves when a test hands seconds to `updateHud`. The artwork has to be installed
 * before `makeHud` where button visibility is checked. After that a test usually runs the
 * countdown, causes one event and compares the menu with an expected pattern.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/HudLayer.h"
#include "race/HudTestSupport.h"
#include "services/RecordingHost.h"

namespace {

using HudLayerRaceFlowTest = HudTest;

// Settings, redo and main menu come and go together, so one flag stands for all three. A paused
// race is {false, true, true} and a running one {true, false, false}.
struct MenuShown {
    bool pause;
    bool continueButton;
    bool others;
};

// Uses the buttons without a null check, so its callers install the artwork before `makeHud`. The
// checks are EXPECTs, so one call reports each button that is wrong.
void expectMenu(const HudLayer* hud, MenuShown expected) {
    EXPECT_EQ(hud->getPauseButton()->isVisible(), expected.pause);
    EXPECT_EQ(hud->getContinueButton()->isVisible(), expected.continueButton);
    EXPECT_EQ(hud->getSettingsButton()->isVisible(), expected.others);
    EXPECT_EQ(hud->getRedoButton()->isVisible(), expected.others);
    EXPECT_EQ(hud->getMainMenuButton()->isVisible(), expected.others);
}

}  // namespace

// Runs 180 frames, 3 s, which leaves a second to spare after the fifth light at 2.0 s.
TEST_F(HudLayerRaceFlowTest, FiveLightsAtFourTenthsOfASecondAndTheRaceStartsOnTheLast) {
    ASSERT_NE(makeHud(), nullptr);
    // The light each tick shows and the time it comes, frame by frame at 60 frames a second.
    struct Tick {
        int light;
        float seconds;
    };
    std::vector<Tick> ticks;
    int lightToShow = hud->getStartLightCounter();
    float startedAt = -1;
    for (int frame = 1; frame <= 180; ++frame) {
        driver.step();
        const float seconds = frame / 60.0f;
        // A tick is recorded when the counter changes, with the value it had before. The recorded
        // lights are therefore 5, 4, 3, 2, 1 while the counter itself ends at 0.
        if (hud->getStartLightCounter() != lightToShow) {
            ticks.push_back({lightToShow, seconds});
            lightToShow = hud->getStartLightCounter();
        }
        // The negative start value means "not yet", so the first frame with the race started is
        // the one kept. It shares `seconds` with the tick above, which lets the two times be
        // compared as equal.
        if (startedAt < 0 && hud->getIsRaceStarted()) startedAt = seconds;
    }
    ASSERT_EQ(ticks.size(), 5u);
    const float frame = 1.0f / 60;
    for (size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ticks[i].light, 5 - static_cast<int>(i));
        // A change can be seen only after a whole frame, hence the tolerance of one. The third
        // light is due at 1.2 s, frame 72.
        EXPECT_NEAR(ticks[i].seconds, 0.4f * (i + 1), frame + 1e-4f);
    }
    EXPECT_EQ(hud->getStartLightCounter(), 0);
    EXPECT_FLOAT_EQ(startedAt, ticks.back().seconds);
    EXPECT_TRUE(hud->getIsRaceTimerRunning());
    // Before a finish this getter does not follow the clock; `finishedRace` is what puts the
    // clock's reading there.
    EXPECT_EQ(hud->getPlayerRaceDuration(), 3000);
    // The clock has counted the frames since the start, and shows it.
    EXPECT_NEAR(hud->getRaceDuration(), 0, 1e-6f) << "the HUD's clock is driven by the race scene's frame";
    // The driver is not stepped here. Thirty calls of 1/60 s add up to 0.5 s, apart from float
    // rounding.
    for (int i = 0; i < 30; ++i) hud->updateHud(frame);
    EXPECT_NEAR(hud->getRaceDuration(), 0.5f, 1e-4f);
}

TEST_F(HudLayerRaceFlowTest, TheCountdownWaitsForTheSceneToRun) {
    hud = HudLayer::create();
    ASSERT_NE(hud, nullptr);
    // No scene holds this HUD, so the test keeps its own reference through the 180 frames and
    // gives it back at the end.
    hud->retain();
    driver.advance(180);
    EXPECT_EQ(hud->getStartLightCounter(), 5);
    EXPECT_FALSE(hud->getIsRaceStarted());
    hud->release();
}

TEST_F(HudLayerRaceFlowTest, PausingDuringTheCountdownResumesWhereItStopped) {
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    // 60 frames pass the lights at 0.4 s and 0.8 s, so two of the five are gone.
    runSeconds(1.0f);
    ASSERT_EQ(hud->getStartLightCounter(), 3);
    hud->setGamePaused(true);
    EXPECT_TRUE(director()->isPaused());
    expectMenu(hud, {false, true, true});
    // The driver goes on stepping for 300 frames, more than the whole countdown needs, so an
    // unchanged counter shows that the pause holds it.
    runSeconds(5);
    EXPECT_EQ(hud->getStartLightCounter(), 3);
    EXPECT_FALSE(hud->getIsRaceStarted());
    hud->setGamePaused(false);
    EXPECT_FALSE(director()->isPaused());
    expectMenu(hud, {true, false, false});
    // 1.0 s had passed: the third light is due 0.2 s after the resume, the start 1.0 s after.
    runSeconds(0.15f);
    EXPECT_EQ(hud->getStartLightCounter(), 3);
    runSeconds(0.1f);
    EXPECT_EQ(hud->getStartLightCounter(), 2);
    runSeconds(0.7f);
    EXPECT_FALSE(hud->getIsRaceStarted());
    runSeconds(0.1f);
    EXPECT_TRUE(hud->getIsRaceStarted());
}

TEST_F(HudLayerRaceFlowTest, TheClockStopsWhilePausedOrCrashed) {
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    const float frame = 1.0f / 60;
    hud->updateHud(frame);
    EXPECT_EQ(hud->getRaceDuration(), 0) << "nothing counts before the start";
    runCountdown();
    for (int i = 0; i < 75; ++i) hud->updateHud(frame);
    EXPECT_NEAR(hud->getRaceDuration(), 1.25f, 1e-4f);
    EXPECT_EQ(hud->getRaceStopwatch()->getString(), "1.25");
    hud->setGamePaused(true);
    // A whole second is offered while paused and must be dropped, not saved up for the resume: the
    // next reading is 1.25 + 0.5 = 1.75.
    hud->updateHud(1);
    EXPECT_NEAR(hud->getRaceDuration(), 1.25f, 1e-4f);
    hud->setGamePaused(false);
    hud->updateHud(0.5f);
    EXPECT_NEAR(hud->getRaceDuration(), 1.75f, 1e-4f);
    // One NaN added to the clock would make all later sums NaN, so the check after both calls
    // covers the NaN and the negative step together.
    hud->updateHud(std::numeric_limits<float>::quiet_NaN());
    hud->updateHud(-4);
    EXPECT_NEAR(hud->getRaceDuration(), 1.75f, 1e-4f) << "a clock fault is not counted";
    hud->playerCrashed();
    hud->updateHud(1);
    EXPECT_NEAR(hud->getRaceDuration(), 1.75f, 1e-4f);
}

TEST_F(HudLayerRaceFlowTest, TheFinishCountsOnceAndTheMenuFollowsTwoSecondsLater) {
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    // One large step is enough, as the clock adds whatever it is given.
    hud->updateHud(12.345f);
    hud->finishedRace();
    EXPECT_TRUE(hud->getIsRaceFinished());
    EXPECT_FALSE(hud->getIsRaceActive());
    EXPECT_FLOAT_EQ(hud->getPlayerRaceDuration(), 12.345f);
    EXPECT_TRUE(hud->getIsScoreBoardUpdated());
    EXPECT_FALSE(hud->getRaceStopwatch()->isVisible());
    expectMenu(hud, {false, false, false});

    // The clock runs on unseen; a second finish changes nothing.
    hud->updateHud(1);
    hud->finishedRace();
    // The player's time is fixed by the first finish: the clock is at 13.345 when the second one
    // comes, and 12.345 stays.
    EXPECT_FLOAT_EQ(hud->getPlayerRaceDuration(), 12.345f);
    EXPECT_FLOAT_EQ(hud->getRaceDuration(), 13.345f);

    // A crash after the finish is ignored.
    hud->playerCrashed();
    EXPECT_FALSE(hud->getIsPlayerCrashed());
    // No touch was sent in this test, so the released gas and the held brake come from the HUD's
    // own finish handling.
    EXPECT_FALSE(hud->getIsGasPressed());
    EXPECT_TRUE(hud->getIsBrakePressed());

    // 114 frames, then 12 more, put the two checks six frames before and six after the two-second
    // mark at frame 120.
    runSeconds(1.9f);
    expectMenu(hud, {false, false, false});
    EXPECT_FALSE(hud->getIsPlayerStatsUpdated());
    runSeconds(0.2f);
    expectMenu(hud, {false, true, true});
    EXPECT_TRUE(hud->getIsPlayerStatsUpdated());
    engine::Dictionary* progress =
        CorvaneGameUtility::createCCDictionaryWithContentsOfFile(HudLayer::kLevelProgressSavePlistName);
    ASSERT_NE(progress, nullptr);
    // The fixture selects terrain 0, track 0, so finishing it must unlock 0_1, the track that
    // `nextTrackAfter` gives for it.
    EXPECT_NE(progress->objectForKey("kLevelProgressUnlockedLevel0_1"), nullptr);
}

TEST_F(HudLayerRaceFlowTest, AReadyInterstitialTakesTheMenusPlaceUntilTheManagerShowsIt) {
    // The host is not passed to anything; making it before the HUD is enough for the HUD's calls
    // to be recorded in it.
    RecordingHost host;
    host.interstitialReady = true;
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    hud->finishedRace();
    // Past the two-second mark, where the menu would otherwise have come up. With the interstitial
    // ready, both the menu and the stats wait for `showContiueMenu`.
    runSeconds(2.1f);
    expectMenu(hud, {false, false, false});
    EXPECT_FALSE(hud->getIsPlayerStatsUpdated());
    hud->showContiueMenu();
    expectMenu(hud, {false, true, true});
    EXPECT_TRUE(hud->getIsPlayerStatsUpdated());
    EXPECT_EQ(host.calls.back(), "postAchievement(\"CgkIqv3trailEAIQDD\", \" \")") << "signed in: the first race";
}

TEST_F(HudLayerRaceFlowTest, ACrashShowsTheMenuWithoutContinueAndTheBanner) {
    RecordingHost host;
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    // The list is compared as a whole below, so calls made while the HUD was set up must not be in
    // it.
    host.calls.clear();
    hud->playerCrashed();
    EXPECT_TRUE(hud->getIsPlayerCrashed());
    EXPECT_FALSE(hud->getRaceStopwatch()->isVisible());
    // The menu is there at once, without the two-second wait that follows a finish.
    expectMenu(hud, {false, false, true});
    EXPECT_EQ(host.calls, std::vector<std::string>{"static_setBannerAdHidden(false)"});
    // Paused and unpaused again (the back key), the wreck keeps its menu and gets its pause button back.
    hud->setGamePaused(true);
    expectMenu(hud, {false, true, true});
    hud->setGamePaused(false);
    expectMenu(hud, {true, false, true});
    EXPECT_FALSE(director()->isPaused());
}

TEST_F(HudLayerRaceFlowTest, ResumingAfterAFinishShowsTheWholeMenuAndThePauseButton) {
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    hud->finishedRace();
    expectMenu(hud, {false, false, false});
    hud->setGamePaused(true);
    expectMenu(hud, {false, true, true});
    hud->setGamePaused(false);
    // What a resume leaves on screen depends on the race: the pause button alone while it runs,
    // the three other buttons as well after a crash, and continue too after a finish.
    expectMenu(hud, {true, true, true});
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(hud->getIsGamePaused());
}

TEST_F(HudLayerRaceFlowTest, PausingShowsTheRaceMenuStopsTheDirectorAndShowsTheBanner) {
    RecordingHost host;
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    host.calls.clear();
    // The callbacks are given no sender, so they must work without one.
    hud->pauseGameCallback(nullptr);
    EXPECT_TRUE(hud->getIsGamePaused());
    EXPECT_TRUE(director()->isPaused());
    expectMenu(hud, {false, true, true});
    // Continue is the resume button until the finish.
    hud->continueCallback(nullptr);
    EXPECT_FALSE(hud->getIsGamePaused());
    EXPECT_FALSE(director()->isPaused());
    expectMenu(hud, {true, false, false});
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"static_setBannerAdHidden(false)", "static_setBannerAdHidden(true)"}));
    // Settings lets the director run (for the options popover) but keeps the race paused.
    hud->setGamePaused(true);
    hud->settingsCallback(nullptr);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_TRUE(hud->getIsGamePaused());
}

TEST_F(HudLayerRaceFlowTest, ContinueAfterAFinishMovesTheSelectionToTheNextTrack) {
    const struct {
        unsigned terrain, track, nextTerrain, nextTrack;
    } cases[] = {{0, 0, 0, 1}, {0, 8, 0, 9}, {0, 9, 1, 0}, {1, 9, 2, 0}, {2, 4, 2, 5}, {2, 9, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.terrain << "_" << c.track);
        EXPECT_EQ(HudLayer::nextTrackAfter(c.terrain, c.track), std::make_pair(c.nextTerrain, c.nextTrack));
        // The selection is static and is set before `makeHud`, so the HUD is built and finished
        // with this case's track selected.
        SelectLevelScene::setTerrainNumber(c.terrain);
        SelectLevelScene::setLevelNumber(c.track);
        ASSERT_NE(makeHud(), nullptr);
        runCountdown();
        hud->finishedRace();
        // Pausing brings up the menu without waiting two seconds. After a finish, continue moves
        // the selection on as well as letting the director run.
        hud->setGamePaused(true);
        hud->continueCallback(nullptr);
        EXPECT_EQ(SelectLevelScene::getTerrainNumber(), c.nextTerrain);
        EXPECT_EQ(SelectLevelScene::getLevelNumber(), c.nextTrack);
        EXPECT_FALSE(director()->isPaused());
        // Each case needs a fresh scene; `setScreen` gives the director its view again after the
        // reset.
        director()->reset();
        setScreen(640, 360);
    }
}
