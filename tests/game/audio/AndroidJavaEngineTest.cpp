/*
 * Drives the Android sound engine against a recording host and checks which host methods it calls,
 * with which arguments and in which order. The fixture ends any engine left over and clears the
 * search paths, so a test starts with no engine and sound names reach the host unchanged. A
 * typical test gets the engine from getInstance, uses it, and then compares host.take(), which
 * hands over the calls recorded so far and empties the record. The lookup of sound files is tested
 * apart from the engine, through getFullPathWithoutAssetsPrefix.
 */
#include "game/audio/AndroidJavaEngine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/base/Log.h"

namespace {

using CorvaneAudioEngine::SimpleAudioEngine;
using CorvaneAudioEngine::android::AndroidJavaEngine;
using CorvaneAudioEngine::android::getFullPathWithoutAssetsPrefix;

class AndroidJavaEngineTest : public AudioTest {
protected:
    /// An empty file at `relative` under the data folder; its absolute path.
    std::string makeFile(const std::string& relative) {
        const std::filesystem::path path = std::filesystem::path(dataDir.path()) / relative;
        // The stream below does not create missing folders, so they have to exist before the file
        // is opened.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path).put('x');
        return path.string();
    }
};

TEST_F(AndroidJavaEngineTest, OnlyALeadingAssetsFolderIsDropped) {
    // The host's own asset pack is the folder "assets/", relative to where the game runs.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The search path "assets/" is relative, so the lookup depends on the current folder. That
    // folder belongs to the whole process, which is why it is put back at the end; the checks in
    // between are EXPECTs, so a failed one does not skip that step.
    std::filesystem::current_path(dataDir.path());
    makeFile("assets/C5.wav");
    const std::string nested = makeFile("pack/assets/motor2.wav");
    engine::FileUtils::getInstance()->setSearchPaths({"assets/", dataDir.path() + "/pack/assets/"});

    EXPECT_EQ(getFullPathWithoutAssetsPrefix("C5.wav"), "C5.wav");
    // C5.wav is found as "assets/C5.wav" and loses the prefix. This one is found under an absolute
    // folder that has "assets" in the middle of its path, so the full path must stay. A name that
    // is already absolute, as in the next check, comes back unchanged too.
    EXPECT_EQ(getFullPathWithoutAssetsPrefix("motor2.wav"), nested);
    EXPECT_EQ(getFullPathWithoutAssetsPrefix(nested.c_str()), nested);
    std::filesystem::current_path(previous);
}

TEST_F(AndroidJavaEngineTest, AMissingSoundGoesToTheHostByNameWithOneLogLine) {
    engine::LogCapture log;
    EXPECT_EQ(getFullPathWithoutAssetsPrefix("noSuchSound.wav"), "noSuchSound.wav");
    EXPECT_EQ(getFullPathWithoutAssetsPrefix("noSuchSound.wav"), "noSuchSound.wav");
    // The second lookup adds no line because a missing name is remembered once it is logged. The
    // fixture clears that memory in SetUp, otherwise the count would depend on the tests that ran
    // before.
    EXPECT_EQ(log.lineCount(), 1);
    EXPECT_TRUE(log.contains("noSuchSound.wav"));
}

TEST_F(AndroidJavaEngineTest, PastSixtyFourMissingNamesEveryMissingSoundIsStillLogged) {
    // Fills the memory of missing names before the capture starts, so these 64 log lines are not
    // counted below.
    for (int name = 0; name < 64; ++name) getFullPathWithoutAssetsPrefix(("missing" + std::to_string(name)).c_str());
    engine::LogCapture log;
    getFullPathWithoutAssetsPrefix("missing0");  // remembered
    getFullPathWithoutAssetsPrefix("oneMore.wav");
    getFullPathWithoutAssetsPrefix("oneMore.wav");
    // "missing0" is remembered and adds nothing. "oneMore.wav" finds the memory full and is not
    // stored, so both of its lookups log: 0 + 1 + 1 = 2.
    EXPECT_EQ(log.lineCount(), 2);
}

// An empty result stands for a name that must not be used: one that climbs out with "..", an empty
// one, or null. The log still names the rejected path.
TEST_F(AndroidJavaEngineTest, ANameThatWouldLeaveTheResourceFoldersBecomesEmpty) {
    engine::LogCapture log;
    EXPECT_EQ(getFullPathWithoutAssetsPrefix("../secret.wav"), "");
    EXPECT_EQ(getFullPathWithoutAssetsPrefix(""), "");
    EXPECT_EQ(getFullPathWithoutAssetsPrefix(nullptr), "");
    EXPECT_TRUE(log.contains("secret.wav"));
}

TEST_F(AndroidJavaEngineTest, EveryOperationCallsItsHostMethod) {
    SimpleAudioEngine* engine = SimpleAudioEngine::getInstance();
    // getInstance returns the base type, whose own methods do nothing. Without this check a wrong
    // instance would show up only as a long list of missing calls.
    ASSERT_NE(dynamic_cast<AndroidJavaEngine*>(engine), nullptr);
    engine->preloadBackgroundMusic("race1.mp3");
    engine->playBackgroundMusic("race1.mp3", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->pauseBackgroundMusic();
    engine->resumeBackgroundMusic();
    engine->rewindBackgroundMusic();
    // The argument stays on this side: the host's record shows stopBackgroundMusic() with no
    // arguments.
    engine->stopBackgroundMusic(true);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->setBackgroundMusicVolume(0.25f);
    EXPECT_EQ(engine->getBackgroundMusicVolume(), 0.25f);
    engine->setEffectsVolume(0.5f);
    EXPECT_EQ(engine->getEffectsVolume(), 0.5f);
    // A fresh host numbers its effects from 1, and the calls below use that id.
    EXPECT_EQ(engine->playEffect("motor2.wav", true, 1.5f, -0.25f, 0.1f), 1u);
    engine->setEffectPitch(1, 0.75f);
    engine->setEffectVolume(1, 0.3f);
    engine->setEffectPriority(1, 4000000);
    engine->pauseEffect(1);
    engine->resumeEffect(1);
    engine->stopEffect(1);
    engine->pauseAllEffects();
    engine->resumeAllEffects();
    engine->stopAllEffects();
    engine->preloadEffect("C5.wav");
    engine->unloadEffect("C5.wav");
    SimpleAudioEngine::end();
    // The queries are in the list as well, so a volume or the playing state is asked of the host
    // again and not answered from a copy kept in the engine. The comparison covers the whole list,
    // so an extra call or a changed order fails too.
    EXPECT_EQ(host.take(), (std::vector<std::string>{
                               "preloadBackgroundMusic(\"race1.mp3\")",
                               "playBackgroundMusic(\"race1.mp3\", true)",
                               "isBackgroundMusicPlaying()",
                               "pauseBackgroundMusic()",
                               "resumeBackgroundMusic()",
                               "rewindBackgroundMusic()",
                               "stopBackgroundMusic()",
                               "isBackgroundMusicPlaying()",
                               "setBackgroundMusicVolume(0.25F)",
                               "getBackgroundMusicVolume()",
                               "setEffectsVolume(0.5F)",
                               "getEffectsVolume()",
                               "playEffect(\"motor2.wav\", true, 1.5F, -0.25F, 0.1F)",
                               "setEffectPitch(1, 0.75F)",
                               "setEffectVolume(1, 0.3F)",
                               "setEffectPriority(1, 4000000)",
                               "pauseEffect(1)",
                               "resumeEffect(1)",
                               "stopEffect(1)",
                               "pauseAllEffects()",
                               "resumeAllEffects()",
                               "stopAllEffects()",
                               "preloadEffect(\"C5.wav\")",
                               "unloadEffect(\"C5.wav\")",
                               "end()",
                           }));
}

TEST_F(AndroidJavaEngineTest, WillPlayMusicNeedsNoHost) {
    EXPECT_TRUE(SimpleAudioEngine::getInstance()->willPlayBackgroundMusic());
    EXPECT_TRUE(host.take().empty());
}

TEST_F(AndroidJavaEngineTest, EffectIdsGoBackToTheHostBitForBit) {
    host.nextId = -5;  // a Java int the game keeps as unsigned
    SimpleAudioEngine* engine = SimpleAudioEngine::getInstance();
    // As a 32-bit unsigned value -5 becomes 4294967291; stopEffect must turn it back into -5, or
    // the host would not know the effect.
    const unsigned id = engine->playEffect("C5.wav", false, 1, 0, 1);
    engine->stopEffect(id);
    EXPECT_EQ(host.callsOf("stopEffect").at(0).at(0).asInt(), -5);
}

TEST_F(AndroidJavaEngineTest, EndDeletesTheEngineAndTheNextUseMakesANewOne) {
    SimpleAudioEngine* first = SimpleAudioEngine::getInstance();
    EXPECT_EQ(SimpleAudioEngine::getInstance(), first);
    SimpleAudioEngine::end();
    EXPECT_EQ(host.take(), (std::vector<std::string>{"end()"}));
    SimpleAudioEngine::end();  // no engine: nothing to end
    EXPECT_TRUE(host.take().empty());
    SimpleAudioEngine::getInstance()->stopAllEffects();
    // Making the new engine sends nothing to the host by itself, so the record holds just the call
    // made on it.
    EXPECT_EQ(host.take(), (std::vector<std::string>{"stopAllEffects()"}));
}

TEST_F(AndroidJavaEngineTest, AHostWithoutTheMethodsGivesNeutralValues) {
    // Takes away the methods that the recording host registered, so the calls below find nobody to
    // answer them.
    bridge::HostBridge::getInstance().getNativeBackend().unregisterAll();
    engine::LogCapture log;
    SimpleAudioEngine* engine = SimpleAudioEngine::getInstance();
    EXPECT_EQ(engine->playEffect("C5.wav", false, 1, 0, 1), 0u);
    // A volume that cannot be asked for is -1, which differs from a real volume of 0. The effect
    // id in the same situation is 0, while ids from the recording host start at 1.
    EXPECT_EQ(engine->getEffectsVolume(), -1.0f);
    EXPECT_EQ(engine->getBackgroundMusicVolume(), -1.0f);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->setEffectPitch(0, 2);
    engine->playBackgroundMusic("race1.mp3", false);
    SimpleAudioEngine::end();
    EXPECT_TRUE(log.contains("getEffectsVolume"));
}

// Needs no fixture, because the base object is made directly and reaches no host. Its unknown
// volumes are 0 instead of -1, and it says it will not play music, where the Android engine says
// it will.
TEST(SimpleAudioEngineBaseTest, TheBaseDoesNothingAndAnswersNeutrally) {
    SimpleAudioEngine base;
    EXPECT_EQ(base.playEffect("C5.wav", true, 1, 0, 1), 0u);
    EXPECT_EQ(base.getEffectsVolume(), 0.0f);
    EXPECT_EQ(base.getBackgroundMusicVolume(), 0.0f);
    EXPECT_FALSE(base.isBackgroundMusicPlaying());
    EXPECT_FALSE(base.willPlayBackgroundMusic());
}

}  // namespace
