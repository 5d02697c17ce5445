// What a finished race leaves behind: the time on the leaderboard, the achievements and the
// level-progress file that unlocks the next track.
#include <cstdint>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/race/HudLayer.h"
#include "game/selection/RaceSelection.h"
#include "game/services/CorvaneGameService.h"

namespace {

constexpr unsigned kLastTrackIndex = 9;
constexpr unsigned kLastTerrain = 2;
constexpr const char* kAchievementText = " ";

void unlock(engine::Dictionary* progress, unsigned terrain, unsigned track) {
    progress->setObject(engine::String::create("1"), HudLayer::levelUnlockKey(terrain, track));
}

/// The player's progress as stored, a new dictionary when there is no file yet (or the one there
/// could not be read and was moved aside), or null when a file that cannot be read is still in
/// the way: then nothing may overwrite it.
engine::Dictionary* readProgressForUpdate() {
    const std::string name = HudLayer::kLevelProgressSavePlistName;
    if (engine::Dictionary* progress = CorvaneGameUtility::createCCDictionaryWithContentsOfFile(name)) return progress;
    if (!CorvaneGameUtility::moveUnreadableFileAside(name, "HudLayer")) return nullptr;
    return engine::Dictionary::create();
}

}  // namespace

std::string HudLayer::levelUnlockKey(unsigned terrain, unsigned track) {
    return RaceSelection::levelUnlockKey(terrain, track);
}

std::pair<unsigned, unsigned> HudLayer::nextTrackAfter(unsigned terrain, unsigned track) {
    if (terrain < kLastTerrain && track == kLastTrackIndex) return {terrain + 1, 0};
    return {terrain, track >= kLastTrackIndex ? 0 : track + 1};
}

std::vector<HudLayer::AchievementPost> HudLayer::recordFinishedRace(engine::Dictionary* progress, unsigned terrain,
                                                                    unsigned track, bool signedIn) {
    std::vector<AchievementPost> earned;
    if (signedIn && track == kLastTrackIndex && terrain <= kLastTerrain) {
        earned.push_back({kAreaCompleteAchievementIds[terrain], kAchievementText});
    }

    if (track < kLastTrackIndex) {
        unlock(progress, terrain, track + 1);
    } else if (track == kLastTrackIndex && terrain < kLastTerrain) {
        unlock(progress, terrain + 1, 0);
    } else if (track == kLastTrackIndex) {
        // The last area's tenth track has nothing after it; its own key is written again.
        unlock(progress, terrain, kLastTrackIndex);
    }

    if (!signedIn) return earned;
    if (!progress->objectForKey(kLevelProgressRaceCountKey)) {
        progress->setObject(engine::String::create("1"), kLevelProgressRaceCountKey);
        earned.push_back({kFirstRaceAchievementId, kAchievementText});
        return earned;
    }
    // A count that is not a number reads as 0; one at the top of the range wraps to a negative count,
    // which earns nothing.
    const int stored = progress->valueForKey(kLevelProgressRaceCountKey)->intValue();
    const int count = static_cast<int>(static_cast<uint32_t>(stored) + 1u);
    progress->setObject(engine::String::createWithFormat("%d", count), kLevelProgressRaceCountKey);
    if (stored == 0) {
        earned.push_back({kFirstRaceAchievementId, kAchievementText});
    } else if (count > 0) {
        if (count % 10 == 0) {
            earned.push_back({kFirstRaceAchievementId, ""});
            earned.push_back({kTenRacesAchievementId, kAchievementText});
        }
        if (count % 100 == 0) earned.push_back({kHundredRacesAchievementId, kAchievementText});
    }
    return earned;
}

void HudLayer::updatePlayerStats() {
    if (isPlayerStatsUpdated) return;
    isPlayerStatsUpdated = true;
    const unsigned terrain = RaceSelection::getTerrainNumber();
    const unsigned track = RaceSelection::getLevelNumber();
    const bool signedIn = CorvaneGameService::isUserSignedIn();

    // The unlock and the race count live in the file, so with the file stuck (already logged)
    // nothing of the finish is done: the services never get ahead of what the player's progress
    // shows, and the race can simply be run again once the file is dealt with.
    engine::Dictionary* progress = readProgressForUpdate();
    if (!progress) return;
    if (signedIn) CorvaneGameService::postRaceTime(playerRaceDuration);
    for (const AchievementPost& post : recordFinishedRace(progress, terrain, track, signedIn)) {
        CorvaneGameService::postAchievement(post.id, post.text);
    }
    if (!CorvaneGameUtility::saveDictionaryToFile(progress, kLevelProgressSavePlistName)) {
        engine::log("HudLayer: \"%s\" could not be written; this race's progress is not saved",
                    kLevelProgressSavePlistName);
    }
}
