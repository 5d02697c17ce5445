#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestFileSystem.h"
#include "bridge/HostBridge.h"
#include "engine/base/FileUtils.h"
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

    /// The next `seconds` of the players' mix (before the output stage), interleaved stereo.
    std::vector<float> render(double seconds) {
        std::vector<float> out(2 * static_cast<size_t>(seconds * audio_.getSampleRate()));
        audio_.renderMix(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }
    /// The next `seconds` as the speakers get them: through the output stage.
    std::vector<float> renderOutput(double seconds) {
        std::vector<float> out(2 * static_cast<size_t>(seconds * audio_.getSampleRate()));
        audio_.render(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }

    // The game's calls, through the same contract entries the game uses.
    int32_t playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
        return bridge().callInt(
            contract::corvaneSound::kPlayEffect,
            {bridge::HostValue::ofString(file), bridge::HostValue::ofBool(loop), bridge::HostValue::ofFloat(pitch),
             bridge::HostValue::ofFloat(pan), bridge::HostValue::ofFloat(gain)});
    }
    void call(const bridge::HostMethod& method, const bridge::HostArgs& args = {}) { bridge().callVoid(method, args); }
    void effectCall(const bridge::HostMethod& method, int32_t id) { call(method, {bridge::HostValue::ofInt(id)}); }
    void effectCall(const bridge::HostMethod& method, int32_t id, float value) {
        call(method, {bridge::HostValue::ofInt(id), bridge::HostValue::ofFloat(value)});
    }
    void playMusic(const std::string& file, bool loop) {
        call(contract::corvaneMusic::kPlayBackgroundMusic,
             {bridge::HostValue::ofString(file), bridge::HostValue::ofBool(loop)});
    }
    bool isMusicPlaying() { return bridge().callBool(contract::corvaneMusic::kIsBackgroundMusicPlaying); }

    TempDirectory dir_;
    host::DesktopAudio audio_;

private:
    std::vector<std::string> savedSearchPaths_;
};
