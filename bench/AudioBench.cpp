// What the game's sound costs on the main thread, with host methods that do nothing: the engine
// note's 0.1 s update (two host calls) and a one-shot effect (its name resolved in the resource
// folders, then one host call).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestFileSystem.h"
#include "bridge/HostBridge.h"
#include "engine/base/FileUtils.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/contract/HostContract.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterAudio.h"

namespace {

namespace corvaneSound = contract::corvaneSound;

/// Silent host methods for every call the benchmarks make, and a writable folder of their own.
class SilentHost {
public:
    SilentHost() {
        const std::string& folder = directory.path();
        engine::FileUtils::getInstance()->setWritablePath(folder);
        engine::FileUtils::getInstance()->setSearchPaths({folder + "/a", folder + "/b", folder});
        bridge::NativeHostBackend& native = bridge::HostBridge::getInstance().getNativeBackend();
        const auto nothing = [](const bridge::HostArgs&) { return bridge::HostValue(); };
        for (const bridge::HostMethod& method :
             {corvaneSound::kSetEffectPitch, corvaneSound::kSetEffectVolume, corvaneSound::kSetEffectPriority,
              corvaneSound::kSetEffectsVolume, contract::corvaneMusic::kSetBackgroundMusicVolume}) {
            native.registerMethod(method, nothing);
        }
        native.registerMethod(corvaneSound::kPlayEffect,
                              [](const bridge::HostArgs&) { return bridge::HostValue::ofInt(1); });
        // The effect exists in the last resource folder, as a resolved name usually is.
        std::ofstream(folder + "/C5.wav").put('x');
    }
    ~SilentHost() { bridge::HostBridge::getInstance().getNativeBackend().unregisterAll(); }
    TempDirectory directory;
};

void BM_EngineNoteUpdate(benchmark::State& state) {
    SilentHost host;
    CharacterAudio* audio = CharacterAudio::create();
    audio->retain();
    audio->setGameAudio(CorvaneGameManager::sharedManager()->getGameAudioPtr());
    audio->startVehicleEngineSound();
    float speed = 0;
    for (auto _ : state) {
        audio->updateVehicleSoundsWithEngineRPM(speed, true);
        speed = speed > 200 ? 0 : speed + 3;
    }
    audio->release();
}
BENCHMARK(BM_EngineNoteUpdate);

void BM_OneShotEffect(benchmark::State& state) {
    SilentHost host;
    CorvaneGameAudio* audio = CorvaneGameManager::sharedManager()->getGameAudioPtr();
    for (auto _ : state) benchmark::DoNotOptimize(audio->playEffect("C5.wav", 0, 0.6f, 0.0f, 0.5f));
}
BENCHMARK(BM_OneShotEffect);

}  // namespace
