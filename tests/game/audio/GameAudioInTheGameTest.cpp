// The game's audio where the rest of the game uses it: the manager, the ads, the buttons and the
// race HUD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/race/HudLayer.h"
#include "game/services/CorvaneAdManager.h"
#include "game/shell/CorvaneGameManager.h"
#include "race/HudTestSupport.h"

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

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
    writeOptions({{"kOptionsSoundEffectGain", "0.70"}, {"kOptionsMusicGain", "0.40"}});
    host.take();
    EXPECT_EQ(manager()->getGameAudioPtr(), audio);
    EXPECT_TRUE(audio->isInitiailzed());
    manager()->getGameAudioPtr();
    EXPECT_EQ(host.take(), (std::vector<std::string>{"setEffectsVolume(0.7F)", "setBackgroundMusicVolume(0.1F)"}));
}

TEST_F(GameAudioInTheGameTest, AnInterstitialMutesEverythingUntilItCloses) {
    manager()->installAdManagerHooks();
    CorvaneAdManager* ads = CorvaneAdManager::getInstance();
    ads->resetToDefaults();
    bool adReady = true;
    host::HostBridge::getInstance().getNativeBackend().registerMethod(
        host::kGoogleAdsClass, "static_showInterstitialAdIfReady", "()Z",
        [&adReady](const host::HostArgs&) { return host::HostValue::ofBool(adReady); });
    writeOptions({{"kOptionsSoundEffectGain", "0.60"}, {"kOptionsMusicGain", "0.80"}});
    manager()->getGameAudioPtr()->initializeSoundEngineSettings();

    ASSERT_TRUE(ads->showInterstialAdIfReady());
    EXPECT_EQ(host.effectsVolume, 0.0f);
    EXPECT_EQ(host.musicVolume, 0.0f);
    ads->interstitialAdFinished();  // no race: no menu to show, but the sound comes back
    EXPECT_FLOAT_EQ(host.effectsVolume, 0.6f);
    EXPECT_FLOAT_EQ(host.musicVolume, 0.2f);

    adReady = false;
    host.take();
    EXPECT_FALSE(ads->showInterstialAdIfReady());
    EXPECT_TRUE(host.callsOf("setEffectsVolume").empty()) << "no ad, no muting";
}

TEST_F(GameAudioInTheGameTest, TheBackgroundPausesTheSongAndStopsTheEffects) {
    manager()->getGameAudioPtr();
    host.take();
    manager()->enterBackground();
    EXPECT_EQ(host.take(), (std::vector<std::string>{"pauseBackgroundMusic()", "stopAllEffects()"}));
    manager()->returnToForeground();
    EXPECT_EQ(host.take(), (std::vector<std::string>{"resumeBackgroundMusic()"}));
}

TEST_F(GameAudioInTheGameTest, EveryButtonClicksWhenItIsSelected) {
    CorvaneSoundMenuItemImage* item = CorvaneSoundMenuItemImage::create();
    ASSERT_NE(item, nullptr);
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
    void SetUp() override {
        HudTest::SetUp();
        CorvaneAudioEngine::SimpleAudioEngine::end();
    }
    void TearDown() override {
        CorvaneAudioEngine::SimpleAudioEngine::end();
        HudTest::TearDown();
    }
    RecordingAudioHost host;
};

TEST_F(HudAudioTest, FourLowBeepsAndAHighOneStartTheRace) {
    ASSERT_NE(makeHud(), nullptr);
    host.take();
    runCountdown();
    std::vector<float> pitches;
    for (const host::HostArgs& args : host.callsOf("playEffect")) {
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
    ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(options, "optionsConfig.plist"));
    host.take();

    hud->setGamePaused(true);
    EXPECT_EQ(host.take(), (std::vector<std::string>{"pauseBackgroundMusic()", "setEffectsVolume(0F)"}));
    hud->setGamePaused(false);
    EXPECT_EQ(host.take(), (std::vector<std::string>{"setEffectsVolume(0.3F)", "setBackgroundMusicVolume(0.1F)",
                                                     "resumeBackgroundMusic()"}));
}

}  // namespace
