#pragma once

#include <cstdint>
#include <string>

namespace engine {
class String;
}

namespace corvane {

/// One static wrapper per game-services method of the host's GameActivity class.
class CorvaneGooglePlayServices {
public:
    /// "signInUser"
    static void signIn();
    /// "signOutUser" (the game never signs out by itself).
    static void signOut();
    /// "isUserSignedIn": true only when the host says so.
    static bool isSignedIn();
    /// "showAchievements"
    static void showAchievements();
    /// "showLeaderboards"
    static void showLeaderboards();
    /// "postAchievement" with the achievement id and a second text.
    static void postAchievement(const std::string& id, const std::string& text);
    /// "postScore" with the leaderboard id and the score in milliseconds.
    static void postScore(const std::string& id, int64_t score);
    /// "getUserName" as a new autoreleased engine string ("" when the host has no answer).
    static engine::String* getUserName();
};

}  // namespace corvane
