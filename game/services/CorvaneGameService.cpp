/*
 * Forwards sign-in, screens, achievements and scores to Google Play Services. A race time is
 * turned into whole milliseconds and paired with the leaderboard for the terrain and track in
 * RaceSelection at that moment, so it must be posted before the selection moves on.
 */
#include "game/services/CorvaneGameService.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "game/contract/GameServiceIds.h"
#include "game/selection/RaceSelection.h"
#include "game/services/CorvaneGooglePlayServices.h"

namespace {

using corvane::CorvaneGooglePlayServices;

constexpr const char kNotSignedInMessage[] = "User is not signed into Google Play Services.";

}  // namespace

bool CorvaneGameService::isUserSignedIn() { return CorvaneGooglePlayServices::isSignedIn(); }

engine::String* CorvaneGameService::getUserName() {
    if (isUserSignedIn()) return CorvaneGooglePlayServices::getUserName();
    return engine::String::create("Anonymous");
}

void CorvaneGameService::showLeaderboards() {
    if (!isUserSignedIn()) {
        // There is no return after this: the leaderboard screen is requested straight after the
        // sign-in request, without checking its outcome.
        CorvaneGooglePlayServices::signIn();
        engine::logLine(kNotSignedInMessage);
    }
    CorvaneGooglePlayServices::showLeaderboards();
}

void CorvaneGameService::showAchievements() {
    // Read once, before signIn can change the state, so the message below tells how the call
    // began.
    const bool signedIn = isUserSignedIn();
    if (!signedIn) CorvaneGooglePlayServices::signIn();
    CorvaneGooglePlayServices::showAchievements();
    if (!signedIn) engine::logLine(kNotSignedInMessage);
}

void CorvaneGameService::postAchievement(const std::string& id, const std::string& text) {
    CorvaneGooglePlayServices::postAchievement(id, text);
}

const char* CorvaneGameService::getLeaderboardId(unsigned terrain, unsigned track) {
    // Both bounds are checked before the table is indexed; callers must handle null.
    if (terrain >= kTerrainCount || track >= kTracksPerTerrain) return nullptr;
    return contract::gameServiceIds::kLeaderboardIds[terrain][track];
}

// Rounding down rather than toward zero matters below zero: -0.0005 s becomes -1 and is not
// posted, where truncation would give a score of 0.
long long CorvaneGameService::raceTimeScore(float seconds) {
    // Single precision, as the race clock keeps it: 83.4567 s gives 83456.
    const float milliseconds = std::floor(seconds * 1000.0f);
    // A clock that went wrong (NaN, infinite, beyond any race) posts nothing rather than a bogus score.
    if (!std::isfinite(milliseconds) || milliseconds >= 9.0e18f) return -1;
    return static_cast<long long>(milliseconds);
}

void CorvaneGameService::postRaceTime(float seconds) {
    const char* leaderboard = getLeaderboardId(RaceSelection::getTerrainNumber(), RaceSelection::getLevelNumber());
    const long long score = raceTimeScore(seconds);
    // A score of 0 still counts as valid; only negative ones are dropped.
    if (leaderboard && score >= 0) CorvaneGooglePlayServices::postScore(leaderboard, score);
}
