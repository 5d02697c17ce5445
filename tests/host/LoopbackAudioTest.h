#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestFileSystem.h"
#include "engine/base/FileUtils.h"
#include "bridge/HostBridge.h"
#include "game/contract/HostContract.h"
#include "host/desktop/audio/DesktopAudio.h"

/// Desktop audio on the loopback device, its host methods installed, resources found in a fresh
/// folder; the game's calls are made through the host bridge exactly as the game makes them.
class LoopbackAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        savedSearchPaths_ = files()->getSearchPaths();
        files()->setSearchPaths({dir_.path()});
        ASSERT_TRUE(audio_.open(host::DesktopAudio::Output::Loopback));
        audio_.install();
    }
    void TearDown() override {
        audio_.uninstall();
        audio_.close();
        files()->setSearchPaths(savedSearchPaths_);
    }

    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
    static bridge::HostBridge& bridge() { return bridge::HostBridge::getInstance(); }

    void writeResource(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir_.file(name), std::ios::binary);
        out << bytes;
    }

    /// The next `seconds` of the mix, interleaved stereo.
    std::vector<float> render(double seconds) {
        std::vector<float> out(2 * static_cast<size_t>(seconds * audio_.getSampleRate()));
        audio_.render(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }

    // The game's calls, by the names and signatures the phone host's classes have.
    int32_t playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
        return bridge().callInt(contract::kCorvaneSoundClass, "playEffect", "(Ljava/lang/String;ZFFF)I",
                                {bridge::HostValue::ofString(file), bridge::HostValue::ofBool(loop),
                                 bridge::HostValue::ofFloat(pitch), bridge::HostValue::ofFloat(pan),
                                 bridge::HostValue::ofFloat(gain)});
    }
    void sound(const char* name, const char* signature, const bridge::HostArgs& args = {}) {
        bridge().callVoid(contract::kCorvaneSoundClass, name, signature, args);
    }
    void effectCall(const char* name, int32_t id) { sound(name, "(I)V", {bridge::HostValue::ofInt(id)}); }
    void effectCall(const char* name, int32_t id, float value) {
        sound(name, "(IF)V", {bridge::HostValue::ofInt(id), bridge::HostValue::ofFloat(value)});
    }
    void music(const char* name, const char* signature = "()V", const bridge::HostArgs& args = {}) {
        bridge().callVoid(contract::kCorvaneMusicClass, name, signature, args);
    }
    void playMusic(const std::string& file, bool loop) {
        music("playBackgroundMusic", "(Ljava/lang/String;Z)V",
              {bridge::HostValue::ofString(file), bridge::HostValue::ofBool(loop)});
    }
    bool isMusicPlaying() {
        return bridge().callBool(contract::kCorvaneMusicClass, "isBackgroundMusicPlaying", "()Z");
    }

    TempDirectory dir_;
    host::DesktopAudio audio_;

private:
    std::vector<std::string> savedSearchPaths_;
};
