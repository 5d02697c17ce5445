// The options file and the level-progress file as the game reads them: from the writable folder,
// through the property-list reader, then the values the audio, the HUD and the race's progress
// update take from them. Whatever the bytes, the values stay in range, and the unlock and race
// count the race writes survive being saved and read back.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/race/HudLayer.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = CorvaneGameUtility::writablePathForName(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr);
    if (size) check(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
}

void readOptions(const uint8_t* data, size_t size) {
    writeFile(CorvaneGameAudio::kOptionsFileName, data, size);
    engine::Dictionary* options =
        CorvaneGameUtility::createCCDictionaryWithContentsOfFile(CorvaneGameAudio::kOptionsFileName);
    for (const char* key : {CorvaneGameAudio::kOptionsSoundEffectGain, CorvaneGameAudio::kOptionsMusicGain}) {
        const float gain = CorvaneGameAudio::readOptionGain(options, key, 0.25f);
        check(std::isfinite(gain) && gain >= 0.0f && gain <= 1.0f);
    }
    if (options && options->objectForKey(HudLayer::kTouchControlEnabled)) {
        (void)options->valueForKey(HudLayer::kTouchControlEnabled)->intValue();
    }
}

void updateProgress(const uint8_t* data, size_t size) {
    writeFile(HudLayer::kLevelProgressSavePlistName, data, size);
    engine::Dictionary* progress =
        CorvaneGameUtility::createCCDictionaryWithContentsOfFile(HudLayer::kLevelProgressSavePlistName);
    if (!progress) return;
    const unsigned terrain = size ? data[0] % 3 : 0;
    const unsigned track = size > 1 ? data[1] % 10 : 0;
    HudLayer::recordFinishedRace(progress, terrain, track, true);
    const std::string count = progress->valueForKey(HudLayer::kLevelProgressRaceCountKey)->getString();
    // The next track opens; after the very last track its own key is written again.
    const bool veryLast = terrain == 2 && track == 9;
    const auto next = veryLast ? std::make_pair(terrain, track) : HudLayer::nextTrackAfter(terrain, track);
    const std::string unlockKey = HudLayer::levelUnlockKey(next.first, next.second);
    check(progress->objectForKey(unlockKey) != nullptr);

    // Saving is slow (the writer syncs), so only one input in eight takes the round trip.
    if ((data[size - 1] & 7) != 0) return;
    // Whatever else the file held, what was read can be saved, and what the race wrote reads back.
    check(CorvaneGameUtility::saveDictionaryToFile(progress, HudLayer::kLevelProgressSavePlistName));
    engine::Dictionary* saved =
        CorvaneGameUtility::createCCDictionaryWithContentsOfFile(HudLayer::kLevelProgressSavePlistName);
    check(saved != nullptr);
    check(saved->objectForKey(unlockKey) != nullptr);
    check(saved->valueForKey(HudLayer::kLevelProgressRaceCountKey)->getString() == count);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    // A memory-backed folder where there is one: the files are written on every input.
    static std::string folder =
        ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/wintrovale-fuzz-XXXXXX" : "/tmp/wintrovale-fuzz-XXXXXX";
    check(::mkdtemp(folder.data()) != nullptr);
    engine::FileUtils::getInstance()->setWritablePath(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::AutoreleasePool::Scope pool;
    readOptions(data, size);
    updateProgress(data, size);
    return 0;
}
