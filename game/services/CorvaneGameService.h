#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "game/contract/GameServiceIds.h"

namespace engine {
class String;
}

/// The game's face of the online game services: sign-in, the player's name for the scoreboard,
/// the leaderboard and achievement screens, and posting race times and achievements. Static only;
/// the node base carries no state.
class CorvaneGameService : public engine::Node {
public:
    static bool isUserSignedIn();
    /// The host's user name when signed in, otherwise "Anonymous". Autoreleased.
    static engine::String* getUserName();
    /// Asks the player to sign in first when needed; the screen is asked for either way.
    static void showLeaderboards();
    static void showAchievements();
    /// `text` is " " or "" as the race statistics give it.
    static void postAchievement(const std::string& id, const std::string& text);
    /// Posts floor(seconds x 1000) milliseconds to the leaderboard of the current race's track;
    /// nothing for a negative score or a track without a leaderboard.
    static void postRaceTime(float seconds);

    /// The leaderboard of terrain 0-2, track 0-9; null for any other.
    static const char* getLeaderboardId(unsigned terrain, unsigned track);
    /// The score postRaceTime posts for `seconds`; negative when nothing is to be posted.
    static long long raceTimeScore(float seconds);

    static constexpr unsigned kTerrainCount = contract::gameServiceIds::kTerrainCount;
    static constexpr unsigned kTracksPerTerrain = contract::gameServiceIds::kTracksPerTerrain;
};
