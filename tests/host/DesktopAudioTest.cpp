/*
 * Checks the desktop sound back end through the bridge calls the game makes, through its effect
 * player and through the samples it puts out. DesktopAudio is tried installed but not opened,
 * opened for speakers on a machine without a card, and opened on a driver that writes to a file,
 * whose level is compared with a loopback mix of the same tone. The bridge's native back end and
 * the file search paths are process-wide, so what a test installs or sets there lasts until it is
 * taken back.
 */
#include "host/desktop/audio/DesktopAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "AudioAnalysis.h"
#include "TestFileSystem.h"
#include "bridge/HostBridge.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/contract/HostContract.h"
#include "host/desktop/audio/OutputStage.h"
#include "host/desktop/audio/WavFile.h"

using bridge::HostBridge;
using bridge::HostValue;
using host::DesktopAudio;

namespace {

namespace sound = contract::corvaneSound;
namespace music = contract::corvaneMusic;

// Every method of the phone host's sound and music classes that the game calls.
std::vector<bridge::HostMethod> soundAndMusicMethods() {
    std::vector<bridge::HostMethod> methods;
    for (const bridge::HostMethod& method : contract::kGameHostMethods) {
        // A std::string on the left makes == compare the text rather than pointer values.
        const std::string classPath = method.classPath;
        if (classPath == contract::kCorvaneSoundClass || classPath == contract::kCorvaneMusicClass) {
            methods.push_back(method);
        }
    }
    return methods;
}

bridge::NativeHostBackend& backend() { return HostBridge::getInstance().getNativeBackend(); }

}  // namespace

TEST(DesktopAudio, InstallsEverySoundAndMusicMethodAndTakesThemAwayAgain) {
    const std::vector<bridge::HostMethod> methods = soundAndMusicMethods();
    // Asserted first because the loops below would pass on an empty or shortened list.
    ASSERT_EQ(methods.size(), 15u + 9u);  // effects, music
    {
        DesktopAudio audio;
        audio.install();
        for (const bridge::HostMethod& m : methods) EXPECT_TRUE(backend().hasMethod(m)) << m.name;
        audio.uninstall();
        for (const bridge::HostMethod& m : methods) EXPECT_FALSE(backend().hasMethod(m)) << m.name;
        // Installed a second time so that the destructor at the end of this block has methods to
        // take away.
        audio.install();
    }
    // Destroyed: nothing is left that points at it.
    for (const bridge::HostMethod& m : methods) EXPECT_FALSE(backend().hasMethod(m)) << m.name;
}

TEST(DesktopAudio, WithoutADeviceEveryCallIsHarmless) {
    DesktopAudio audio;
    audio.install();
    HostBridge& bridge = HostBridge::getInstance();
    // open() has not been called, so there is nothing to play on and the answer is 0, the id that
    // stands for no effect.
    EXPECT_EQ(bridge.callInt(sound::kPlayEffect, {HostValue::ofString("motor2.wav"), HostValue::ofBool(true),
                                                  HostValue::ofFloat(1), HostValue::ofFloat(0), HostValue::ofFloat(1)}),
              0);
    bridge.callVoid(sound::kSetEffectsVolume, {HostValue::ofFloat(0.5f)});
    EXPECT_FLOAT_EQ(bridge.callFloat(sound::kGetEffectsVolume), 0.5f);
    bridge.callVoid(music::kPlayBackgroundMusic, {HostValue::ofString("race1.mp3"), HostValue::ofBool(false)});
    EXPECT_FALSE(bridge.callBool(music::kIsBackgroundMusicPlaying));
    for (const bridge::HostMethod& method : {music::kPauseBackgroundMusic, music::kResumeBackgroundMusic,
                                             music::kRewindBackgroundMusic, music::kStopBackgroundMusic}) {
        bridge.callVoid(method);
    }
    bridge.callVoid(sound::kEnd);
    // Filled with 1 so that a render that left the buffer alone would fail: its 100 stereo frames,
    // 200 floats, must be overwritten with zeros.
    std::vector<float> mix(200, 1.0f);
    audio.render(mix.data(), 100);
    EXPECT_EQ(mix, std::vector<float>(200, 0.0f));
    audio.advance(1.0 / 60);
}

TEST(DesktopAudio, WithoutASoundCardTheMixIsMadeAndDroppedAsTimePasses) {
    DesktopAudio audio;
    engine::LogCapture log;
    ASSERT_TRUE(audio.open(DesktopAudio::Output::Speakers));
    // open() succeeds with or without a card, and isLoopback() tells which of the two happened.
    if (!audio.isLoopback()) {
        audio.close();
        GTEST_SKIP() << "this machine has a sound device; nothing is played on it in a test";
    }
    EXPECT_TRUE(log.contains("no sound device"));
    TempDirectory dir;
    {
        std::ofstream out(dir.file("blip.wav"), std::ios::binary);
        out << host::WavFile::encode(audio_test::sine(440, 0.1, 44100, 0.5), 1, 44100);
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({dir.path()});
    const int32_t id = audio.getEffects().play("blip.wav", false, 1, 0, 1);
    files->setSearchPaths(saved);
    ASSERT_NE(id, 0);
    // A one-shot effect ends with time, as it would when heard, and gives its source back.
    for (int frame = 0; frame < 5; ++frame) audio.advance(1.0 / 60);
    // Five frames are 5/60 s, about 83 ms of the 100 ms sound, so it still plays. Ten frames are
    // about 167 ms, past its end.
    EXPECT_TRUE(audio.getEffects().isPlaying(id));
    for (int frame = 0; frame < 5; ++frame) audio.advance(1.0 / 60);
    EXPECT_FALSE(audio.getEffects().isPlaying(id));
}

TEST(DesktopAudio, TheSpeakersGetTheMixThroughTheOutputStage) {
    // SDL's disk driver stands in for a sound card: it writes what the card would play into a file,
    // paced like a card. What arrives there is the players' mix raised by the make-up gain.
    TempDirectory dir;
    {
        std::ofstream out(dir.file("tone.wav"), std::ios::binary);
        out << host::WavFile::encode(audio_test::sine(440, 1.0, 44100, 0.5), 1, 44100);
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({dir.path()});
    // The tone peaks at 0.5 and is played at 0.02, so about 0.01 of full scale goes into the
    // output stage. The ratio at the end equals the make-up gain only while the limiter has
    // nothing to turn down.
    constexpr float kGain = 0.02f;
    double mixLevel = 0;
    {
        DesktopAudio loopback;
        ASSERT_TRUE(loopback.open(DesktopAudio::Output::Loopback));
        ASSERT_NE(loopback.getEffects().play("tone.wav", true, 1, 0, kGain), 0);
        std::vector<float> mix(2 * 44100);
        loopback.renderMix(mix.data(), 44100);
        mixLevel = audio_test::rms(audio_test::channel(mix, 0));
    }
    const std::string played = dir.file("speakers.raw");
    // SDL takes its driver and output file from the environment while open() runs. Both variables
    // are removed straight afterwards, before the assertion can leave the test, so that later
    // opens in this process do not write to the file.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
    DesktopAudio speakers;
    const bool opened = speakers.open(DesktopAudio::Output::Speakers);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(opened);
    if (speakers.isLoopback()) GTEST_SKIP() << "this SDL has no disk audio driver";
    ASSERT_NE(speakers.getEffects().play("tone.wav", true, 1, 0, kGain), 0);
    // Half a second of sound, at the card's pace (at most five seconds of waiting).
    const size_t wanted = 2 * sizeof(float) * 44100 / 2;
    // Half a second is 22050 frames of two 4-byte floats, 176400 bytes. The loop stops as soon as
    // the file holds that much, or after 500 waits of 10 ms.
    for (int wait = 0; wait < 500 && readFile(played).size() < wanted; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    speakers.close();
    files->setSearchPaths(saved);
    const std::string bytes = readFile(played);
    ASSERT_GE(bytes.size(), wanted);
    // The division drops a float cut off at the end of the file, and memcpy turns the raw bytes
    // into floats without alignment or aliasing trouble.
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    // The first tenth of a second holds OpenAL's glide in and the limiter's look-ahead.
    out.erase(out.begin(), out.begin() + 2 * 4410);
    EXPECT_NEAR(audio_test::rms(audio_test::channel(out, 0)) / mixLevel, host::OutputStage::getMakeUpGain(),
                0.03 * host::OutputStage::getMakeUpGain());
}
