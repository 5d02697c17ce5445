#include <gtest/gtest.h>

#include <fstream>

#include "AudioAnalysis.h"
#include "TestFileSystem.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "host/bridge/HostBridge.h"
#include "host/bridge/HostClasses.h"
#include "host/desktop/audio/DesktopAudio.h"
#include "host/desktop/audio/WavFile.h"

using host::DesktopAudio;
using host::HostBridge;
using host::HostValue;

namespace {

struct Method {
    const char* classPath;
    const char* name;
    const char* signature;
};

// Every method the phone host's sound and music classes have, as the game looks them up.
const Method kMethods[] = {
    {host::kCorvaneSoundClass, "playEffect", "(Ljava/lang/String;ZFFF)I"},
    {host::kCorvaneSoundClass, "getEffectsVolume", "()F"},
    {host::kCorvaneSoundClass, "setEffectsVolume", "(F)V"},
    {host::kCorvaneSoundClass, "setEffectVolume", "(IF)V"},
    {host::kCorvaneSoundClass, "setEffectPitch", "(IF)V"},
    {host::kCorvaneSoundClass, "setEffectPriority", "(II)V"},
    {host::kCorvaneSoundClass, "pauseEffect", "(I)V"},
    {host::kCorvaneSoundClass, "resumeEffect", "(I)V"},
    {host::kCorvaneSoundClass, "stopEffect", "(I)V"},
    {host::kCorvaneSoundClass, "pauseAllEffects", "()V"},
    {host::kCorvaneSoundClass, "resumeAllEffects", "()V"},
    {host::kCorvaneSoundClass, "stopAllEffects", "()V"},
    {host::kCorvaneSoundClass, "preloadEffect", "(Ljava/lang/String;)V"},
    {host::kCorvaneSoundClass, "unloadEffect", "(Ljava/lang/String;)V"},
    {host::kCorvaneSoundClass, "end", "()V"},
    {host::kCorvaneMusicClass, "playBackgroundMusic", "(Ljava/lang/String;Z)V"},
    {host::kCorvaneMusicClass, "stopBackgroundMusic", "()V"},
    {host::kCorvaneMusicClass, "pauseBackgroundMusic", "()V"},
    {host::kCorvaneMusicClass, "resumeBackgroundMusic", "()V"},
    {host::kCorvaneMusicClass, "rewindBackgroundMusic", "()V"},
    {host::kCorvaneMusicClass, "isBackgroundMusicPlaying", "()Z"},
    {host::kCorvaneMusicClass, "getBackgroundMusicVolume", "()F"},
    {host::kCorvaneMusicClass, "setBackgroundMusicVolume", "(F)V"},
    {host::kCorvaneMusicClass, "preloadBackgroundMusic", "(Ljava/lang/String;)V"},
};

host::NativeHostBackend& backend() { return HostBridge::getInstance().getNativeBackend(); }

}  // namespace

TEST(DesktopAudio, InstallsEverySoundAndMusicMethodAndTakesThemAwayAgain) {
    {
        DesktopAudio audio;
        audio.install();
        for (const Method& m : kMethods) EXPECT_TRUE(backend().hasMethod(m.classPath, m.name, m.signature)) << m.name;
        audio.uninstall();
        for (const Method& m : kMethods) EXPECT_FALSE(backend().hasMethod(m.classPath, m.name, m.signature)) << m.name;
        audio.install();
    }
    // Destroyed: nothing is left that points at it.
    for (const Method& m : kMethods) EXPECT_FALSE(backend().hasMethod(m.classPath, m.name, m.signature)) << m.name;
}

TEST(DesktopAudio, WithoutADeviceEveryCallIsHarmless) {
    DesktopAudio audio;
    audio.install();
    HostBridge& bridge = HostBridge::getInstance();
    EXPECT_EQ(bridge.callInt(host::kCorvaneSoundClass, "playEffect", "(Ljava/lang/String;ZFFF)I",
                             {HostValue::ofString("motor2.wav"), HostValue::ofBool(true), HostValue::ofFloat(1),
                              HostValue::ofFloat(0), HostValue::ofFloat(1)}),
              0);
    bridge.callVoid(host::kCorvaneSoundClass, "setEffectsVolume", "(F)V", {HostValue::ofFloat(0.5f)});
    EXPECT_FLOAT_EQ(bridge.callFloat(host::kCorvaneSoundClass, "getEffectsVolume", "()F"), 0.5f);
    bridge.callVoid(host::kCorvaneMusicClass, "playBackgroundMusic", "(Ljava/lang/String;Z)V",
                    {HostValue::ofString("race1.mp3"), HostValue::ofBool(false)});
    EXPECT_FALSE(bridge.callBool(host::kCorvaneMusicClass, "isBackgroundMusicPlaying", "()Z"));
    for (const char* name : {"pauseBackgroundMusic", "resumeBackgroundMusic", "rewindBackgroundMusic",
                             "stopBackgroundMusic"}) {
        bridge.callVoid(host::kCorvaneMusicClass, name, "()V");
    }
    bridge.callVoid(host::kCorvaneSoundClass, "end", "()V");
    std::vector<float> mix(200, 1.0f);
    audio.render(mix.data(), 100);
    EXPECT_EQ(mix, std::vector<float>(200, 0.0f));
    audio.advance(1.0 / 60);
}

TEST(DesktopAudio, WithoutASoundCardTheMixIsMadeAndDroppedAsTimePasses) {
    DesktopAudio audio;
    engine::LogCapture log;
    ASSERT_TRUE(audio.open(DesktopAudio::Output::Speakers));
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
    EXPECT_TRUE(audio.getEffects().isPlaying(id));
    for (int frame = 0; frame < 5; ++frame) audio.advance(1.0 / 60);
    EXPECT_FALSE(audio.getEffects().isPlaying(id));
}
