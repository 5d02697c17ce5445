#pragma once

// The game-services identifiers the game posts to, kept here so that the desktop host, which shows
// the local records by them, reads exactly the ids the game writes.
namespace contract {
namespace gameServiceIds {

inline constexpr unsigned kTerrainCount = 3;
inline constexpr unsigned kTracksPerTerrain = 10;

/// The leaderboard of each track, by terrain, then track.
inline constexpr const char* kLeaderboardIds[kTerrainCount][kTracksPerTerrain] = {
    {"CgkIqv3trailEAIQAA", "CgkIqv3trailEAIQAB", "CgkIqv3trailEAIQAC", "CgkIqv3trailEAIQAD", "CgkIqv3trailEAIQAE",
     "CgkIqv3trailEAIQAF", "CgkIqv3trailEAIQAG", "CgkIqv3trailEAIQAH", "CgkIqv3trailEAIQAI", "CgkIqv3trailEAIQAJ"},
    {"CgkIqv3trailEAIQBA", "CgkIqv3trailEAIQBB", "CgkIqv3trailEAIQBC", "CgkIqv3trailEAIQBD", "CgkIqv3trailEAIQBE",
     "CgkIqv3trailEAIQBF", "CgkIqv3trailEAIQBG", "CgkIqv3trailEAIQBH", "CgkIqv3trailEAIQBI", "CgkIqv3trailEAIQBJ"},
    {"CgkIqv3trailEAIQCA", "CgkIqv3trailEAIQCB", "CgkIqv3trailEAIQCC", "CgkIqv3trailEAIQCD", "CgkIqv3trailEAIQCE",
     "CgkIqv3trailEAIQCF", "CgkIqv3trailEAIQCG", "CgkIqv3trailEAIQCH", "CgkIqv3trailEAIQCI", "CgkIqv3trailEAIQCJ"},
};

/// Finishing the tenth track of terrain 0, 1 or 2.
inline constexpr const char* kAreaCompleteAchievementIds[kTerrainCount] = {"CgkIqv3trailEAIQDA", "CgkIqv3trailEAIQDB",
                                                                           "CgkIqv3trailEAIQDC"};
/// The first counted race, and again with every tenth.
inline constexpr const char kFirstRaceAchievementId[] = "CgkIqv3trailEAIQDD";
inline constexpr const char kTenRacesAchievementId[] = "CgkIqv3trailEAIQDE";
inline constexpr const char kHundredRacesAchievementId[] = "CgkIqv3trailEAIQDF";

}  // namespace gameServiceIds
}  // namespace contract
