// The game's audio where the rest of the game uses it: the manager, the ads, the buttons and the
// race HUD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/services/CorvaneAdManager.h"
#include "game/shell/CorvaneGameManager.h"
#include "race/FixtureRaceTest.h"
#include "race/HudTestSupport.h"

namespace {

// The length is compared first: for a text shorter than the ending the subtraction would wrap
// around, and compare would throw. Matching the ending lets a sound name arrive with or without a
// folder in front.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The manager is shared and outlives a test, while the host and the engine are new for each one.
// Tests therefore call getGameAudioPtr and empty the record before the part they check.
class GameAudioInTheGameTest : public AudioTest {
protected:
    static CorvaneGameManager* manager() { return CorvaneGameManager::sharedManager(); }
};

TEST_F(GameAudioInTheGameTest, TheManagersFirstStartKeepsTheLouderGains) {
    // A manager of its own, made as the game makes its one manager at start-up.
    CorvaneGameManager* fresh = new CorvaneGameManager();
    fresh->init();
    EXPECT_FLOAT_EQ(host.effectsVolume, 0.5f);
    EXPECT_FLOAT_EQ(host.musicVolume, 0.125f);
    fresh->release();
    // The shared one still finds its hooks installed.
    manager()->installAdManagerHooks();

    CorvaneGameManager* second = new CorvaneGameManager();
    // The options file now exists, written by the first manager, so this start plays at its 0.2
    // and 0.25 x 0.25 = 0.0625.
    second->init();
    EXPECT_FLOAT_EQ(host.effectsVolume, 0.2f);
    EXPECT_FLOAT_EQ(host.musicVolume, 0.0625f);
    second->release();
    manager()->installAdManagerHooks();
}

TEST_F(GameAudioInTheGameTest, AReleasedFacadeIsSetUpAgainByItsNextUse) {
    CorvaneGameAudio* audio = manager()->getGameAudioPtr();
    ASSERT_NE(audio, nullptr);
    audio->releaseAllSoundBuffers();
    // Written after the release, so these gains can reach the host only if the next use reads the
    // file again.
    writeOptions({{"kOptionsSoundEffectGain", "0.70"}, {"kOptionsMusicGain", "0.40"}});
    host.take();
    EXPECT_EQ(manager()->getGameAudioPtr(), audio);
    EXPECT_TRUE(audio->isInitiailzed());
    // Asking once more while the facade is set up sends nothing; the record holds a single pair of
    // volume calls. Music is 0.40 x 0.25 = 0.1.
    manager()->getGameAudioPtr();
    EXPECT_EQ(host.take(), (std::vector<std::string>{"setEffectsVolume(0.7F)", "setBackgroundMusicVolume(0.1F)"}));
}

// The song is paused because it should carry on later. The effects are stopped for good: coming
// back to the foreground resumes the song and restarts no effect.
TEST_F(GameAudioInTheGameTest, TheBackgroundPausesTheSongAndStopsTheEffects) {
    manager()->getGameAudioPtr();
    host.take();
    manager()->enterBackground();
    EXPECT_EQ(host.take(), (std::vector<std::string>{"pauseBackgroundMusic()", "stopAllEffects()"}));
    manager()->returnToForeground();
    EXPECT_EQ(host.take(), (std::vector<std::string>{"resumeBackgroundMusic()"}));
}

// Two selections give two clicks and the unselection none. The volume of 0.25 is the facade's half
// of a gain of 0.5.
TEST_F(GameAudioInTheGameTest, EveryButtonClicksWhenItIsSelected) {
    CorvaneSoundMenuItemImage* item = CorvaneSoundMenuItemImage::create();
    ASSERT_NE(item, nullptr);
    // Sets the facade up beforehand, so its volume calls are not mixed with the clicks.
    manager()->getGameAudioPtr();
    host.take();
    item->selected();
    item->unselected();
    item->selected();
    EXPECT_EQ(host.take(), (std::vector<std::string>{"playEffect(\"buttonClick_1.wav\", false, 1F, 0F, 0.25F)",
                                                     "playEffect(\"buttonClick_1.wav\", false, 1F, 0F, 0.25F)"}));
}

/// The race HUD on a scene of its own, with a recording sound host.
class HudAudioTest : public HudTest {
protected:
    // Ends the engine after the base set-up, so the test begins without one, whatever was used up
    // to then.
    void SetUp() override {
        HudTest::SetUp();
        CorvaneAudioEngine::SimpleAudioEngine::end();
    }
    // Runs while the recording host still exists, so the final end() has somewhere to go.
    void TearDown() override {
        CorvaneAudioEngine::SimpleAudioEngine::end();
        HudTest::TearDown();
    }
    RecordingAudioHost host;
};

// The pitches are collected in call order, so the high beep, at twice the pitch of the others,
// must be the last of exactly five. The arguments are name, looping, pitch, a value that stays 0
// here, and volume; 0.25 is half of the gain of 0.5 asked for.
TEST_F(HudAudioTest, FourLowBeepsAndAHighOneStartTheRace) {
    ASSERT_NE(makeHud(), nullptr);
    host.take();
    runCountdown();
    std::vector<float> pitches;
    for (const bridge::HostArgs& args : host.callsOf("playEffect")) {
        EXPECT_TRUE(endsWith(args[0].asString(), "C5.wav")) << args[0].asString();
        EXPECT_FALSE(args[1].asBool());
        EXPECT_EQ(args[3].asFloat(), 0.0f);
        EXPECT_EQ(args[4].asFloat(), 0.25f);
        pitches.push_back(args[2].asFloat());
    }
    EXPECT_EQ(pitches, (std::vector<float>{0.6f, 0.6f, 0.6f, 0.6f, 1.2f}));
}

TEST_F(HudAudioTest, PausingSilencesTheSongAndEffectsAndResumingRereadsTheGains) {
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    engine::Dictionary* options = engine::Dictionary::create();
    options->setObject(engine::String::create("0.30"), "kOptionsSoundEffectGain");
    options->setObject(engine::String::create("0.40"), "kOptionsMusicGain");
    // Saved when the HUD is already running, so the new volumes after resuming prove that the file
    // is read again.
    ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(options, "optionsConfig.plist"));
    host.take();

    hud->setGamePaused(true);
    // Pausing handles the two differently: the song is paused and keeps its volume, while the
    // effects keep running at volume 0.
    EXPECT_EQ(host.take(), (std::vector<std::string>{"pauseBackgroundMusic()", "setEffectsVolume(0F)"}));
    hud->setGamePaused(false);
    // The volumes are set before the song resumes, so it does not start at the old one. Music is
    // 0.40 x 0.25 = 0.1.
    EXPECT_EQ(host.take(), (std::vector<std::string>{"setEffectsVolume(0.3F)", "setBackgroundMusicVolume(0.1F)",
                                                     "resumeBackgroundMusic()"}));
}

// Holds the two gains as text, the form in which the options file keeps them.
engine::Dictionary* optionsWithGains(const char* effect, const char* music) {
    engine::Dictionary* options = engine::Dictionary::create();
    options->setObject(engine::String::create(effect), "kOptionsSoundEffectGain");
    options->setObject(engine::String::create(music), "kOptionsMusicGain");
    return options;
}

/// A real race on the flat fixture track, with a recording sound host.
class RaceAudioTest : public FixtureRaceTest {
protected:
    // The race set-up comes first and may use sound; ending the engine afterwards makes the race
    // under test start with a new one.
    void SetUp() override {
        FixtureRaceTest::SetUp();
        CorvaneAudioEngine::SimpleAudioEngine::end();
    }
    void TearDown() override {
        CorvaneAudioEngine::SimpleAudioEngine::end();
        FixtureRaceTest::TearDown();
    }
    RecordingAudioHost host;
};

TEST_F(RaceAudioTest, TheRaceStartsTheEngineAndASongAndItsExitSilencesThenReleasesThem) {
    CorvaneGameManager::sharedManager()->getGameAudioPtr();
    GamePlayScene* scene = startRace();
    ASSERT_NE(scene, nullptr);
    for (int frame = 0; frame < 30; ++frame) driver.step();
    // The first effect of the race has to be the motor, and it has to loop. Its id is used below
    // to recognise the calls that silence it.
    const auto loops = host.callsOf("playEffect");
    ASSERT_GE(loops.size(), 1u);
    EXPECT_TRUE(endsWith(loops[0][0].asString(), "motor2.wav"));
    EXPECT_TRUE(loops[0][1].asBool());
    const int engineId = 1;  // the first effect of a fresh host
    EXPECT_FALSE(host.callsOf("playBackgroundMusic").empty()) << "the entered race plays the next song";
    // Ten updates a second follow the engine speed.
    EXPECT_GE(host.callsOf("setEffectPitch").size(), 3u);

    // Forgets the calls of the race so far, so the comparison below starts with the first call of
    // the exit.
    host.take();
    scene->beginExitingGamePlayScene();
    const std::vector<std::string> calls = host.take();
    // The motor is brought to its lowest state and to volume 0 before anything is stopped. The
    // three calls after that are those of releasing the facade, with end() last.
    const std::vector<std::string> expected = {
        "setEffectPitch(" + std::to_string(engineId) + ", 0.5F)",
        "setEffectVolume(" + std::to_string(engineId) + ", 0F)",
        "stopAllEffects()",
        "stopBackgroundMusic()",
        "end()",
    };
    // Must hold before the next line, which builds a range from the first five calls and would run
    // past the end of a shorter record.
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + expected.size()), expected);
    // Then a new engine with the saved gains, and the song paused.
    EXPECT_EQ(calls.back(), "pauseBackgroundMusic()");
    EXPECT_TRUE(CorvaneGameManager::sharedManager()->getGameAudioPtr()->isInitiailzed());
}

TEST_F(RaceAudioTest, AnInterstitialMutesEverythingUntilItClosesThenTheRaceMenuShows) {
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    manager->installAdManagerHooks();
    CorvaneAdManager* ads = CorvaneAdManager::getInstance();
    ads->resetToDefaults();
    bool adReady = true;
    // Replaces the host's answer to the question whether an ad can be shown. adReady is captured
    // by reference, so changing the variable later changes the answer without registering again;
    // the method must not be called once this test has returned.
    bridge::HostBridge::getInstance().getNativeBackend().registerMethod(
        contract::googleAds::kShowInterstitialAdIfReady,
        [&adReady](const bridge::HostArgs&) { return bridge::HostValue::ofBool(adReady); });
    ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(optionsWithGains("0.60", "0.80"), "optionsConfig.plist"));
    // Reads the file just saved, so the volumes before the ad are 0.6 for effects and 0.80 x 0.25
    // = 0.2 for music. The same two values must come back after it.
    manager->getGameAudioPtr()->initializeSoundEngineSettings();
    GamePlayScene* scene = startRace();
    ASSERT_NE(scene, nullptr);
    HudLayer* hud = manager->getHudLayer();
    ASSERT_NE(hud, nullptr);
    // The menu has to be hidden at this point, or finding it visible after the ad would prove
    // nothing.
    EXPECT_FALSE(hud->getContinueButton()->isVisible());

    ASSERT_TRUE(ads->showInterstialAdIfReady());
    // Both volumes are already 0 when the call returns, before the ad reports that it has
    // finished.
    EXPECT_EQ(host.effectsVolume, 0.0f);
    EXPECT_EQ(host.musicVolume, 0.0f);
    // Stands for the host reporting that the ad was closed; this is what unmutes the sound and
    // shows the menu.
    ads->interstitialAdFinished();
    EXPECT_TRUE(hud->getContinueButton()->isVisible()) << "the race menu comes back with the sound";
    EXPECT_FLOAT_EQ(host.effectsVolume, 0.6f);
    EXPECT_FLOAT_EQ(host.musicVolume, 0.2f);

    // Without an ad no closing report would follow, so muting here would leave the game silent.
    // The call must return false and leave the effect volume alone.
    adReady = false;
    host.take();
    EXPECT_FALSE(ads->showInterstialAdIfReady());
    EXPECT_TRUE(host.callsOf("setEffectsVolume").empty()) << "no ad, no muting";
    // Leaving the race the way the game does lets the manager forget its HUD.
    scene->beginExitingGamePlayScene();
}

}  // namespace
