#include <gtest/gtest.h>

#include <fstream>

#include "AudioAnalysis.h"
#include "TestFileSystem.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "bridge/HostBridge.h"
#include "game/contract/HostContract.h"
#include "host/desktop/audio/DesktopAudio.h"
#include "host/desktop/audio/WavFile.h"

using host::DesktopAudio;
using bridge::HostBridge;
using bridge::HostValue;

namespace {

struct Method {
    const char* classPath;
    const char* name;
    const char* signature;
};

// Every method the phone host's sound and music classes have, as the game looks them up.
const Method kMethods[] = {
    {contract::kCorvaneSoundClass, "playEffect", "(Ljava/lang/String;ZFFF)I"},
    {contract::kCorvaneSoundClass, "getEffectsVolume", "()F"},
    {contract::kCorvaneSoundClass, "setEffectsVolume", "(F)V"},
    {contract::kCorvaneSoundClass, "setEffectVolume", "(IF)V"},
    {contract::kCorvaneSoundClass, "setEffectPitch", "(IF)V"},
    {contract::kCorvaneSoundClass, "setEffectPriority", "(II)V"},
    {contract::kCorvaneSoundClass, "pauseEffect", "(I)V"},
    {contract::kCorvaneSoundClass, "resumeEffect", "(I)V"},
    {contract::kCorvaneSoundClass, "stopEffect", "(I)V"},
    {contract::kCorvaneSoundClass, "pauseAllEffects", "()V"},
    {contract::kCorvaneSoundClass, "resumeAllEffects", "()V"},
    {contract::kCorvaneSoundClass, "stopAllEffects", "()V"},
    {contract::kCorvaneSoundClass, "preloadEffect", "(Ljava/lang/String;)V"},
    {contract::kCorvaneSoundClass, "unloadEffect", "(Ljava/lang/String;)V"},
    {contract::kCorvaneSoundClass, "end", "()V"},
    {contract::kCorvaneMusicClass, "playBackgroundMusic", "(Ljava/lang/String;Z)V"},
    {contract::kCorvaneMusicClass, "stopBackgroundMusic", "()V"},
    {contract::kCorvaneMusicClass, "pauseBackgroundMusic", "()V"},
    {contract::kCorvaneMusicClass, "resumeBackgroundMusic", "()V"},
    {contract::kCorvaneMusicClass, "rewindBackgroundMusic", "()V"},
    {contract::kCorvaneMusicClass, "isBackgroundMusicPlaying", "()Z"},
    {contract::kCorvaneMusicClass, "getBackgroundMusicVolume", "()F"},
    {contract::kCorvaneMusicClass, "setBackgroundMusicVolume", "(F)V"},
    {contract::kCorvaneMusicClass, "preloadBackgroundMusic", "(Ljava/lang/String;)V"},
};

bridge::NativeHostBackend& backend() { return HostBridge::getInstance().getNativeBackend(); }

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
    EXPECT_EQ(bridge.callInt(contract::kCorvaneSoundClass, "playEffect", "(Ljava/lang/String;ZFFF)I",
                             {HostValue::ofString("motor2.wav"), HostValue::ofBool(true), HostValue::ofFloat(1),
                              HostValue::ofFloat(0), HostValue::ofFloat(1)}),
              0);
    bridge.callVoid(contract::kCorvaneSoundClass, "setEffectsVolume", "(F)V", {HostValue::ofFloat(0.5f)});
    EXPECT_FLOAT_EQ(bridge.callFloat(contract::kCorvaneSoundClass, "getEffectsVolume", "()F"), 0.5f);
    bridge.callVoid(contract::kCorvaneMusicClass, "playBackgroundMusic", "(Ljava/lang/String;Z)V",
                    {HostValue::ofString("race1.mp3"), HostValue::ofBool(false)});
    EXPECT_FALSE(bridge.callBool(contract::kCorvaneMusicClass, "isBackgroundMusicPlaying", "()Z"));
    for (const char* name : {"pauseBackgroundMusic", "resumeBackgroundMusic", "rewindBackgroundMusic",
                             "stopBackgroundMusic"}) {
        bridge.callVoid(contract::kCorvaneMusicClass, name, "()V");
    }
    bridge.callVoid(contract::kCorvaneSoundClass, "end", "()V");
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
