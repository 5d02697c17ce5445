#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace bridge {
class NativeHostBackend;
}  // namespace bridge

namespace host {

/// The desktop's game services: a local profile signed in as the operating-system user, with each
/// leaderboard's best score (the lowest: scores are race times in milliseconds), the number of
/// scores posted to it (one per finished race) and the unlocked achievements kept in a file in the
/// writable directory, replaced atomically on every change.
///
/// The file: the line "wintrovale game services 1", then one record a line, fields parted by
/// spaces: "score ID MILLISECONDS", "races ID COUNT", "achievement ID". "races" lines came after
/// the first version of the reader, which skips them (and keeps that file aside before replacing
/// it): the header stays at 1 so that either reader reads the scores and achievements. A score
/// without a races line counts as one race.
class DesktopGameServices {
public:
    /// `filePath` empty: "gameServices.txt" in the engine's writable directory, resolved on first
    /// use (so a --data-dir given before then counts).
    explicit DesktopGameServices(std::string filePath = std::string());

    /// Registers signInUser, signOutUser, isUserSignedIn, getUserName, postScore, postAchievement,
    /// showLeaderboards and showAchievements of GameActivity, calling this object, which must
    /// outlive the registration.
    void registerMethods(bridge::NativeHostBackend& backend);
    static void unregisterMethods(bridge::NativeHostBackend& backend);

    void signIn() { signedIn_ = true; }
    void signOut() { signedIn_ = false; }
    bool isSignedIn() const { return signedIn_; }
    /// The operating-system user's name while signed in; empty when signed out.
    std::string getUserName() const;
    /// Counts the race and keeps `score` when it beats (is below) the leaderboard's best. Negative
    /// scores and ids that are not 1 to 64 letters, digits, '_' or '-' are refused with a log line.
    void postScore(const std::string& leaderboardId, int64_t score);
    /// Unlocks the achievement (once; the text is not kept).
    void postAchievement(const std::string& achievementId, const std::string& text);
    /// Lays the records screen (RecordsLayer) over the running scene; one log line lists the best
    /// scores as well, and is all there is with no running scene.
    void showLeaderboards();
    /// The same with the achievements screen (AchievementsLayer).
    void showAchievements();

    std::optional<int64_t> getBestScore(const std::string& leaderboardId);
    /// The scores posted to the leaderboard; 0 for one never posted to.
    uint64_t getRaceCount(const std::string& leaderboardId);
    const std::map<std::string, int64_t>& getBestScores();
    const std::set<std::string>& getUnlockedAchievements();
    bool isAchievementUnlocked(const std::string& achievementId);
    /// Where the records are kept.
    std::string getFilePath();

    /// The login name of the user running the game ("Player" if the system has none).
    static std::string operatingSystemUserName();
    static bool isValidId(const std::string& id);

    static constexpr const char* kFileName = "gameServices.txt";
    /// A longer file is not read (the records stay empty and the file is left alone until a change).
    /// A file not read whole (too long, unreadable, another version, lines not understood) is kept
    /// aside (engine::FileUtils::keepAside) before the first change replaces it.
    static constexpr size_t kMaxFileBytes = 1u << 20;
    /// Records past this many are not kept.
    static constexpr size_t kMaxRecords = 4096;
    /// A leaderboard's race count stops here.
    static constexpr uint64_t kMaxRaceCount = 999999999;

private:
    void load();
    void save();

    std::string filePath_;
    bool loaded_ = false;
    /// Why the file on disk was not read whole; empty when it was, or once it has been kept aside.
    std::string unrecognised_;
    bool signedIn_ = true;
    std::map<std::string, int64_t> bestScores_;
    std::map<std::string, uint64_t> raceCounts_;
    std::set<std::string> achievements_;
};

}  // namespace host
