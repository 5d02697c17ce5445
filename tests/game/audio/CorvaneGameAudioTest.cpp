/*
 * Tests the game's sound facade from the options file down to the host. Creating a facade reads
 * the saved gains and sets the host's volumes; later calls change gains, play effects and step
 * through the songs. Two scalings run through the expected numbers: a music gain reaches the host
 * as a quarter of its value, and an effect is played at half the gain asked for.
 * host.effectsVolume and host.musicVolume show the current state, while host.take() shows the
 * sequence of calls. Releasing a facade's sound also ends the shared engine, so it has to be set
 * up again before further use.
 */
#include "game/audio/CorvaneGameAudio.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "data/TestFiles.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

class CorvaneGameAudioTest : public AudioTest {
protected:
    /// A retained facade, released at the end of the test.
    CorvaneGameAudio* makeAudio() {
        // The facade comes back autoreleased, so it is retained here to outlive the pool. The null
        // check is an EXPECT because an ASSERT works only in functions that return void.
        CorvaneGameAudio* audio = CorvaneGameAudio::create();
        EXPECT_NE(audio, nullptr);
        audio->retain();
        made.push_back(audio);
        return audio;
    }
    void TearDown() override {
        // The facades go first because destroying one stops the sound and ends the engine; the
        // base class then does its own clean-up.
        for (CorvaneGameAudio* audio : made) audio->release();
        AudioTest::TearDown();
    }
    /// The file names of the songs played so far, in order.
    std::vector<std::string> songsPlayed() const {
        std::vector<std::string> songs;
        for (const bridge::HostArgs& args : host.callsOf("playBackgroundMusic")) {
            EXPECT_FALSE(args[1].asBool()) << "songs play once, without looping";
            songs.push_back(args[0].asString());
        }
        return songs;
    }

    std::vector<CorvaneGameAudio*> made;
};

// With no options file the host starts at an effect volume of 0.5 and a music volume of 0.125,
// which is a gain of 0.5 quartered. The file written at the same time holds 0.2 and 0.25, so the
// second start is quieter: 0.2 and 0.25 x 0.25 = 0.0625.
TEST_F(CorvaneGameAudioTest, TheFirstStartWritesTheDefaultsButPlaysLouderThanThem) {
    CorvaneGameAudio* audio = makeAudio();
    EXPECT_TRUE(audio->isInitiailzed());
    EXPECT_FLOAT_EQ(host.effectsVolume, 0.5f);
    EXPECT_FLOAT_EQ(host.musicVolume, 0.125f);

    engine::Dictionary* written = CorvaneGameUtility::createCCDictionaryWithContentsOfFile("optionsConfig.plist");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->count(), 4u);
    // The values are stored as text and compared as text, so the digits count: "0.50" is not the
    // same as "0.5" here.
    EXPECT_EQ(written->valueForKey("kOptionsSoundEffectGain")->getString(), "0.2");
    EXPECT_EQ(written->valueForKey("kOptionsMusicGain")->getString(), "0.25");
    EXPECT_EQ(written->valueForKey("kOptionsTiltSensitivity")->getString(), "0.50");
    EXPECT_EQ(written->valueForKey("kTouchControlEnabled")->getString(), "1");

    // The next start finds the file and plays at its gains.
    makeAudio();
    EXPECT_FLOAT_EQ(host.effectsVolume, 0.2f);
    EXPECT_FLOAT_EQ(host.musicVolume, 0.0625f);
}

TEST_F(CorvaneGameAudioTest, AnOptionsFileThatCannotBeReadIsKeptAsideAndTheDefaultsWritten) {
    writeOptions(
        {{"kOptionsSoundEffectGain", "0.80"}, {"kOptionsMusicGain", "0.60"}, {"kOptionsTiltSensitivity", "0.9"}});
    const std::string path = dataDir.path() + "/optionsConfig.plist";
    const std::string good = readFile(path);
    std::string flipped = good;
    const size_t closing = flipped.rfind("</dict>");
    ASSERT_NE(closing, std::string::npos);
    // Position 5 of the tag is the "t", 0x74; flipping its lowest bit gives 0x75, "u", so the
    // closing tag no longer matches the opening one.
    flipped[closing + 5] ^= 0x01;  // "</dicu>"
    const size_t unclosedAt = good.find("</string>");
    ASSERT_NE(unclosedAt, std::string::npos);
    // Leaves out the first "</string>", which is 9 characters long, and keeps everything after it.
    const std::string unclosed = good.substr(0, unclosedAt) + good.substr(unclosedAt + 9);
    // Whole and valid, but past the bound the reader keeps to.
    std::string huge = good;
    // Adds 1,048,577 spaces in front of the root element, where XML allows white space, so size is
    // the one thing wrong with this file.
    huge.insert(good.find("<plist"), (1u << 20) + 1, ' ');

    const struct {
        const char* name;
        // Puts the unreadable thing at the path and says whether that worked. The rows that write
        // a file use the comma operator to return true after writing.
        std::function<bool()> make;
    } cases[] = {
        {"empty", [&] { return writeFile(path, ""), true; }},
        {"truncated", [&] { return writeFile(path, good.substr(0, good.size() / 2)), true; }},
        {"a bit flipped", [&] { return writeFile(path, flipped), true; }},
        {"an unclosed tag", [&] { return writeFile(path, unclosed), true; }},
        {"over 1 MB", [&] { return writeFile(path, huge), true; }},
        {"a FIFO", [&] { return ::mkfifo(path.c_str(), 0644) == 0; }},
        {"a folder", [&] { return std::filesystem::create_directory(path); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The previous row ended with a fresh defaults file at this path. It has to go, since
        // mkfifo and create_directory do not replace an existing file.
        std::filesystem::remove(path);
        ASSERT_TRUE(row.make());
        // Found out before reading, because opening a FIFO that has no writer would block the
        // test.
        const bool regular = std::filesystem::is_regular_file(path);
        const std::string bytes = regular ? readFile(path) : std::string();
        engine::LogCapture log;
        makeAudio();
        EXPECT_FLOAT_EQ(host.effectsVolume, 0.5f) << "the first start's gains";
        EXPECT_TRUE(log.contains("CorvaneGameAudio: \"optionsConfig.plist\" cannot be read; kept as")) << log.text();
        const std::vector<std::string> copies = engine::FileUtils::keptAsideCopies(path);
        // Must stop the test on failure, since copies[0] is used right below. One copy also means
        // that the row before cleaned up after itself.
        ASSERT_EQ(copies.size(), 1u);
        if (regular) {
            EXPECT_EQ(readFile(copies[0]), bytes);
        } else {
            // A FIFO or folder is moved aside as what it is; there are no bytes to compare.
            EXPECT_FALSE(std::filesystem::is_regular_file(copies[0]));
        }
        engine::Dictionary* written = CorvaneGameUtility::createCCDictionaryWithContentsOfFile("optionsConfig.plist");
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->valueForKey("kOptionsSoundEffectGain")->getString(), "0.2");
        // remove_all, because the copy can be a folder. A copy left here would make the next row
        // find two.
        std::filesystem::remove_all(copies[0]);
    }
}

// When the damaged file cannot be moved, keeping the player's bytes comes before writing defaults.
// The sound still starts at the first start's gains, the file keeps its exact content, and the
// folder listing shows that no partial copy was left beside it.
TEST_F(CorvaneGameAudioTest, AnOptionsFileThatCanBeNeitherReadNorMovedIsNotWrittenOver) {
    TestFiles stuckFiles;
    const std::string folder = stuckFiles.useWritableFolderWhereNothingCanBeKeptAside("optionsConfig.plist");
    writeFile(folder + "optionsConfig.plist", "<plist><dict><key>kOptionsMusicGain</key>");
    engine::LogCapture log;
    makeAudio();
    EXPECT_FLOAT_EQ(host.effectsVolume, 0.5f);
    EXPECT_EQ(readFile(folder + "optionsConfig.plist"), "<plist><dict><key>kOptionsMusicGain</key>");
    EXPECT_EQ(TestFiles::listFolder(folder), std::vector<std::string>{"optionsConfig.plist"});
    EXPECT_TRUE(log.contains("cannot be read or moved aside")) << log.text();
}

TEST_F(CorvaneGameAudioTest, TheOptionsFileGivesTheGains) {
    struct Row {
        std::map<std::string, std::string> options;
        float effects;
        float music;
    };
    // The music column is the option times 0.25: 0.60 gives 0.15. A missing key counts as 0.2 for
    // effects and 0.25 for music, the latter heard as 0.0625. In the last row "nan" falls back to
    // 0.2, while "7" is limited to 1 and so gives 0.25, not the 0.0625 of a missing key.
    const Row rows[] = {
        {{{"kOptionsSoundEffectGain", "0.80"}, {"kOptionsMusicGain", "0.60"}}, 0.8f, 0.15f},
        {{{"kOptionsSoundEffectGain", "0.00"}, {"kOptionsMusicGain", "0.00"}}, 0.0f, 0.0f},
        // Keys the game always writes, but a file from elsewhere may lack: the first-run file's values.
        {{{"kOptionsMusicGain", "1.00"}}, 0.2f, 0.25f},
        {{{"kOptionsSoundEffectGain", "0.40"}}, 0.4f, 0.0625f},
        // A damaged value never reaches the players as NaN or above full volume.
        {{{"kOptionsSoundEffectGain", "nan"}, {"kOptionsMusicGain", "7"}}, 0.2f, 0.25f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.options));
        writeOptions(row.options);
        CorvaneGameAudio* audio = makeAudio();
        EXPECT_FLOAT_EQ(host.effectsVolume, row.effects);
        EXPECT_FLOAT_EQ(host.musicVolume, row.music);
        EXPECT_FLOAT_EQ(audio->getEffectGain(), row.effects);
        // The getter reports the host's volume, not the option: 0.60 in the file reads back as
        // 0.15. Passing that value to setMusicGain would quarter it a second time.
        EXPECT_FLOAT_EQ(audio->getMusicGain(), row.music);
    }
}

// The threshold applies after the quartering: 0.07 becomes 0.0175, which is under 0.02 and is sent
// as 0, while 0.1 becomes 0.025 and is kept.
TEST_F(CorvaneGameAudioTest, MusicBelowTheThresholdIsSilent) {
    CorvaneGameAudio* audio = makeAudio();
    struct Row {
        float option;
        float volume;
    };
    // 0.08 x 0.25 in single precision lies just below 0.02 in double precision.
    const Row rows[] = {{0.07f, 0.0f}, {0.08f, 0.0f}, {0.1f, 0.025f}, {0.5f, 0.125f}, {1.0f, 0.25f}, {0.0f, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        audio->setMusicGain(row.option);
        // An exact comparison is fine here: a quarter of a float changes just its exponent, so
        // nothing is rounded.
        EXPECT_EQ(host.musicVolume, row.volume);
    }
}

TEST_F(CorvaneGameAudioTest, UnmutingRestoresTheLastGainsSet) {
    CorvaneGameAudio* audio = makeAudio();
    audio->setEffectGain(0.35f);
    // Unmuting has to pass through the same threshold: 0.07 must come back as 0, not as 0.0175.
    audio->setMusicGain(0.07f);  // silent
    audio->setMuteAudio(true);
    EXPECT_EQ(host.effectsVolume, 0.0f);
    EXPECT_EQ(host.musicVolume, 0.0f);
    host.musicVolume = 0.9f;  // so that a restored 0 is seen being set
    audio->setMuteAudio(false);
    EXPECT_EQ(host.effectsVolume, 0.35f);
    EXPECT_EQ(host.musicVolume, 0.0f);

    audio->setMusicGain(0.6f);
    audio->setMuteAudio(true);
    // The effect gain was not set again since the first round, so 0.35 coming back twice shows
    // that muting does not overwrite the remembered gains with 0. Music comes back as 0.6 x 0.25 =
    // 0.15.
    audio->setMuteAudio(false);
    EXPECT_EQ(host.musicVolume, 0.15f);
    EXPECT_EQ(host.effectsVolume, 0.35f);
}

TEST_F(CorvaneGameAudioTest, TheSongsComeInRotationFromSeventeen) {
    CorvaneGameAudio* audio = makeAudio();
    // Drops the calls made while setting up, so that the stop count and the first recorded call
    // below belong to the songs.
    host.take();
    for (int call = 0; call < 20; ++call) audio->playNextGameSong();
    const std::vector<std::string> songs = songsPlayed();
    ASSERT_EQ(songs.size(), 20u);
    std::vector<std::string> expected = {"race17.mp3", "race18.mp3"};
    // After 18 the rotation wraps to 1. The two songs above and these 18 make 20 entries, which
    // puts race17.mp3 at index 0 and again at index 18.
    for (int song = 1; song <= 18; ++song) expected.push_back("race" + std::to_string(song) + ".mp3");
    for (size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(i);
        // The song names reach the host as the engine resolved them; here none is in a resource folder.
        EXPECT_EQ(songs[i], expected[i]);
    }
    EXPECT_EQ(songs[18], "race17.mp3");
    // Each song is stopped before the next starts.
    EXPECT_EQ(host.callsOf("stopBackgroundMusic").size(), 20u);
    EXPECT_EQ(host.calls.front(), "stopBackgroundMusic()");
}

// Releasing ends the engine and the set-up makes a new one, but the position in the rotation is
// not reset with it: the second song is 18, not 17 again.
TEST_F(CorvaneGameAudioTest, TheRotationSurvivesAReleaseOfTheSoundBuffers) {
    CorvaneGameAudio* audio = makeAudio();
    audio->playNextGameSong();
    audio->releaseAllSoundBuffers();
    audio->initializeSoundEngineSettings();
    audio->playNextGameSong();
    EXPECT_EQ(songsPlayed(), (std::vector<std::string>{"race17.mp3", "race18.mp3"}));
}

// The gain defaults to 1 and is halved on the way: 1 goes out as 0.5, 0.5 as 0.25 and 0.8 as 0.4.
// The second argument asks for looping when it is not zero, so -1 and 1 both loop. The overloads
// taking an engine::String give the same calls as those taking a plain string.
TEST_F(CorvaneGameAudioTest, EffectsPlayAtHalfTheGainAskedFor) {
    CorvaneGameAudio* audio = makeAudio();
    host.take();
    engine::String* name = engine::String::create("C5.wav");
    EXPECT_EQ(audio->playEffect("buttonClick_1.wav"), 1u);
    EXPECT_EQ(audio->playEffect("motor2.wav", -1), 2u);
    EXPECT_EQ(audio->playEffect("C5.wav", 0, 1.2f, -0.5f, 0.5f), 3u);
    audio->playEffect(name);
    audio->playEffect(name, 1);
    audio->playEffect(name, 0, 0.6f, 0.25f, 0.8f);
    EXPECT_EQ(host.take(), (std::vector<std::string>{
                               "playEffect(\"buttonClick_1.wav\", false, 1F, 0F, 0.5F)",
                               "playEffect(\"motor2.wav\", true, 1F, 0F, 0.5F)",
                               "playEffect(\"C5.wav\", false, 1.2F, -0.5F, 0.25F)",
                               "playEffect(\"C5.wav\", false, 1F, 0F, 0.5F)",
                               "playEffect(\"C5.wav\", true, 1F, 0F, 0.5F)",
                               "playEffect(\"C5.wav\", false, 0.6F, 0.25F, 0.4F)",
                           }));
}

TEST_F(CorvaneGameAudioTest, PitchAndGainOfAPlayingEffectGoAsGiven) {
    CorvaneGameAudio* audio = makeAudio();
    host.take();
    audio->setEffectPitchAndGain(7, 1.0f, 0.5f);
    audio->pauseEffect(7);
    audio->stopAllSoundEffects();
    audio->pauseGameSong();
    audio->resumeGameSong();
    audio->stopGameSong();
    EXPECT_EQ(host.take(), (std::vector<std::string>{"setEffectPitch(7, 1F)", "setEffectVolume(7, 0.5F)",
                                                     "pauseEffect(7)", "stopAllEffects()", "pauseBackgroundMusic()",
                                                     "resumeBackgroundMusic()", "stopBackgroundMusic()"}));
}

TEST_F(CorvaneGameAudioTest, ReleasingEndsTheEngineOnceAndNeedsANewSetUp) {
    CorvaneGameAudio* audio = makeAudio();
    host.take();
    audio->releaseAllSoundBuffers();
    EXPECT_FALSE(audio->isInitiailzed());
    // end() has to be last, because it deletes the engine that the two stops go through. A second
    // release sends nothing, so it does not bring an engine back just to stop it.
    EXPECT_EQ(host.take(), (std::vector<std::string>{"stopAllEffects()", "stopBackgroundMusic()", "end()"}));
    audio->releaseAllSoundBuffers();
    EXPECT_TRUE(host.take().empty());

    audio->initializeSoundEngineSettings();
    EXPECT_TRUE(audio->isInitiailzed());
    // These are the gains in the file that the first start wrote, not the louder 0.5 and 0.125 it
    // played at.
    EXPECT_EQ(host.take(), (std::vector<std::string>{"setEffectsVolume(0.2F)", "setBackgroundMusicVolume(0.0625F)"}));
}

TEST_F(CorvaneGameAudioTest, AFacadeGoingAwayReleasesTheSound) {
    {
        // The facade is not retained, so the pool holds its last reference and destroys it at the
        // closing brace. The record is emptied inside the scope to leave just the calls of that
        // destruction.
        engine::AutoreleasePool::Scope pool;
        ASSERT_NE(CorvaneGameAudio::create(), nullptr);
        host.take();
    }
    EXPECT_EQ(host.take(), (std::vector<std::string>{"stopAllEffects()", "stopBackgroundMusic()", "end()"}));
}

TEST_F(CorvaneGameAudioTest, WithoutHostSoundEverythingIsSilentAndNeutral) {
    bridge::HostBridge::getInstance().getNativeBackend().unregisterAll();
    engine::LogCapture log;
    CorvaneGameAudio* audio = makeAudio();
    EXPECT_EQ(audio->playEffect("C5.wav"), 0u);
    // The -1 of the engine without a host passes through unchanged, with no quartering or
    // limiting.
    EXPECT_EQ(audio->getEffectGain(), -1.0f);
    EXPECT_EQ(audio->getMusicGain(), -1.0f);
    audio->playNextGameSong();
    audio->setMuteAudio(true);
    audio->releaseAllSoundBuffers();
    EXPECT_TRUE(log.contains("playEffect"));
}

// The casts pick the overload, since a bare nullptr would fit both pointer types. All three calls
// are stopped before the engine: they return 0, leave the host's record empty and log one line
// apiece.
TEST_F(CorvaneGameAudioTest, AnEffectWithoutANameIsNotPlayed) {
    CorvaneGameAudio* audio = makeAudio();
    host.take();
    engine::LogCapture log;
    EXPECT_EQ(audio->playEffect(static_cast<const char*>(nullptr)), 0u);
    EXPECT_EQ(audio->playEffect(""), 0u);
    EXPECT_EQ(audio->playEffect(static_cast<const engine::String*>(nullptr)), 0u);
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(log.lineCount(), 3);
}

}  // namespace
