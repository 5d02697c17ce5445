/*
 * Keeps best scores, race counts and unlocked achievements in memory, mirrored in one text file.
 * Each post checks its id, calls load, changes the containers and then calls save, which rewrites
 * the whole file. The record getters and the two screens call load first as well, and only the
 * first load reads the file. When load cannot make sense of the whole file it notes the reason in
 * unrecognised_, and save uses that note to decide whether the old file must be moved aside before
 * it is replaced. Signing in or out does not affect the records, which can be posted and read
 * either way.
 */
#include "host/desktop/DesktopGameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "bridge/NativeHostBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/contract/HostContract.h"
#include "host/desktop/AchievementsLayer.h"
#include "host/desktop/RecordsLayer.h"
#include "host/desktop/ServiceScreenLayer.h"

namespace host {

using bridge::HostArgs;
using bridge::HostValue;
namespace {

// Split at its spaces this gives four words, and load compares the last with kFileVersion, so the
// two constants must change together.
constexpr const char kFileHeader[] = "wintrovale game services 1";
constexpr const char kFileVersion[] = "1";
constexpr size_t kMaxIdLength = 64;

namespace activity = contract::gameActivity;

// What registerMethods registers.
constexpr bridge::HostMethod kMethods[] = {
    activity::kSignInUser, activity::kSignOutUser,     activity::kIsUserSignedIn,   activity::kGetUserName,
    activity::kPostScore,  activity::kPostAchievement, activity::kShowLeaderboards, activity::kShowAchievements,
};

// A decimal score without sign or extra characters; false for anything else.
bool parseScore(const std::string& text, int64_t& score) {
    // The largest int64_t, 9223372036854775807, has 19 digits, so longer text is refused at once.
    // A 19-digit number can still be too large, such as 9999999999999999999; strtoll reports that
    // one through errno.
    if (text.empty() || text.size() > 19) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good score look bad.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    score = value;
    return true;
}

}  // namespace

DesktopGameServices::DesktopGameServices(std::string filePath) : filePath_(std::move(filePath)) {}

void DesktopGameServices::registerMethods(bridge::NativeHostBackend& backend) {
    backend.registerMethod(activity::kSignInUser, [this](const HostArgs&) {
        signIn();
        return HostValue();
    });
    backend.registerMethod(activity::kSignOutUser, [this](const HostArgs&) {
        signOut();
        return HostValue();
    });
    backend.registerMethod(activity::kIsUserSignedIn,
                           [this](const HostArgs&) { return HostValue::ofBool(isSignedIn()); });
    backend.registerMethod(activity::kGetUserName,
                           [this](const HostArgs&) { return HostValue::ofString(getUserName()); });
    backend.registerMethod(activity::kPostScore, [this](const HostArgs& args) {
        postScore(args[0].asString(), args[1].asLong());
        return HostValue();
    });
    backend.registerMethod(activity::kPostAchievement, [this](const HostArgs& args) {
        postAchievement(args[0].asString(), args[1].asString());
        return HostValue();
    });
    backend.registerMethod(activity::kShowLeaderboards, [this](const HostArgs&) {
        showLeaderboards();
        return HostValue();
    });
    backend.registerMethod(activity::kShowAchievements, [this](const HostArgs&) {
        showAchievements();
        return HostValue();
    });
}

void DesktopGameServices::unregisterMethods(bridge::NativeHostBackend& backend) {
    // Works from kMethods, not from what was registered, so a method added to registerMethods must
    // be added to that list too, or its handler would stay behind with a pointer to this object.
    for (const bridge::HostMethod& method : kMethods) backend.unregisterMethod(method);
}

std::string DesktopGameServices::getUserName() const { return signedIn_ ? operatingSystemUserName() : std::string(); }

void DesktopGameServices::postScore(const std::string& leaderboardId, int64_t score) {
    if (!isValidId(leaderboardId) || score < 0) {
        engine::logLine("game services: score refused (bad leaderboard id or negative score)");
        return;
    }
    // The file has to be in memory before anything changes, since save writes only what the
    // containers hold and would otherwise drop the earlier records.
    load();
    auto best = bestScores_.find(leaderboardId);
    if (best != bestScores_.end()) {
        // With a best of 61000, a score of 59500 replaces it and 62000 does not; both still count
        // as a race below and are saved.
        if (score < best->second) best->second = score;
    } else {
        // The bound applies only to a new leaderboard; one already held can still improve when the
        // records are full. Returning here also skips the race count, so no count exists without a
        // score.
        if (bestScores_.size() + achievements_.size() >= kMaxRecords) {
            engine::logLine("game services: too many records; score not kept");
            return;
        }
        bestScores_.emplace(leaderboardId, score);
    }
    // A leaderboard's first post creates its count at 0, which the next line raises to 1.
    uint64_t& races = raceCounts_[leaderboardId];
    if (races < kMaxRaceCount) ++races;
    save();
}

void DesktopGameServices::postAchievement(const std::string& achievementId, const std::string&) {
    if (!isValidId(achievementId)) {
        engine::logLine("game services: achievement refused (bad id)");
        return;
    }
    load();
    // A repeated achievement returns before save, so posting it again does not touch the disk.
    if (achievements_.count(achievementId)) return;
    if (bestScores_.size() + achievements_.size() >= kMaxRecords) {
        engine::logLine("game services: too many records; achievement not kept");
        return;
    }
    achievements_.insert(achievementId);
    save();
}

void DesktopGameServices::showLeaderboards() {
    load();
    std::ostringstream line;
    line << "game services: leaderboards of " << operatingSystemUserName() << ":";
    if (bestScores_.empty()) line << " no scores yet";
    for (const auto& entry : bestScores_) line << ' ' << entry.first << '=' << entry.second << "ms";
    engine::logLine(line.str());
    ServiceScreenLayer::showOnRunningScene(RecordsLayer::create(*this));
}

void DesktopGameServices::showAchievements() {
    load();
    std::ostringstream line;
    line << "game services: achievements of " << operatingSystemUserName() << ":";
    if (achievements_.empty()) line << " none yet";
    for (const std::string& id : achievements_) line << ' ' << id;
    engine::logLine(line.str());
    ServiceScreenLayer::showOnRunningScene(AchievementsLayer::create(*this));
}

std::optional<int64_t> DesktopGameServices::getBestScore(const std::string& leaderboardId) {
    load();
    auto best = bestScores_.find(leaderboardId);
    if (best == bestScores_.end()) return std::nullopt;
    return best->second;
}

uint64_t DesktopGameServices::getRaceCount(const std::string& leaderboardId) {
    load();
    // Looked up with find because operator[] would add a zero count for a leaderboard never posted
    // to, and save would then write it out.
    auto races = raceCounts_.find(leaderboardId);
    return races == raceCounts_.end() ? 0 : races->second;
}

const std::map<std::string, int64_t>& DesktopGameServices::getBestScores() {
    load();
    return bestScores_;
}

const std::set<std::string>& DesktopGameServices::getUnlockedAchievements() {
    load();
    return achievements_;
}

bool DesktopGameServices::isAchievementUnlocked(const std::string& achievementId) {
    load();
    return achievements_.count(achievementId) != 0;
}

std::string DesktopGameServices::getFilePath() {
    if (filePath_.empty()) filePath_ = engine::FileUtils::getInstance()->getWritablePath() + kFileName;
    return filePath_;
}

std::string DesktopGameServices::operatingSystemUserName() {
    // getpwuid_r puts the strings that entry points to in this buffer. The name is copied into the
    // returned std::string before the buffer is freed.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0]) {
        return found->pw_name;
    }
    return "Player";
}

bool DesktopGameServices::isValidId(const std::string& id) {
    // Ids are written unquoted between spaces, one record a line, so an id with a space or line
    // break would not read back as the same record. Both posting and loading apply this check.
    if (id.empty() || id.size() > kMaxIdLength) return false;
    for (char c : id) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

void DesktopGameServices::load() {
    if (loaded_) return;
    // Set before the read, so a missing or unreadable file is not tried again and later calls work
    // on the records in memory.
    loaded_ = true;
    const std::string path = getFilePath();
    if (!engine::FileUtils::getInstance()->isFileExist(path)) return;
    std::string bytes;
    // FileUtils has logged why it could not read the file; the records start empty and the file
    // is kept aside before the first change replaces it.
    switch (engine::FileUtils::getInstance()->readFileData(path, bytes, kMaxFileBytes)) {
        case engine::FileUtils::ReadResult::kOk: break;
        case engine::FileUtils::ReadResult::kMissing: return;
        case engine::FileUtils::ReadResult::kTooLarge: unrecognised_ = "larger than 1 MiB"; return;
        case engine::FileUtils::ReadResult::kUnsafeName:
        case engine::FileUtils::ReadResult::kUnreadable: unrecognised_ = "unreadable"; return;
    }
    std::istringstream lines(bytes);
    std::string line;
    bool first = true;
    size_t skipped = 0;
    while (std::getline(lines, line)) {
        // Files edited elsewhere end their lines in "\r\n" and may part the fields with tabs.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::vector<std::string> words;
        // Stops at five words: the header has four and a record two or three, so five already mark
        // a line as neither, however long it is.
        for (std::string word; fields >> word && words.size() < 5;) words.push_back(word);
        const bool header =
            words.size() == 4 && words[0] == "wintrovale" && words[1] == "game" && words[2] == "services";
        if (first) {
            first = false;
            if (header && words[3] == kFileVersion) continue;
            // Another version or no header: its record lines are still read, and the file kept.
            unrecognised_ = header ? "version " + words[3] : "no header";
            // A header of another version is used up here, while a first line that is no header
            // goes on to be read as a record.
            if (header) continue;
        }
        if (words.empty()) continue;
        int64_t score = 0;
        const bool full = bestScores_.size() + achievements_.size() >= kMaxRecords;
        if (!full && words.size() == 3 && words[0] == "score" && isValidId(words[1]) && parseScore(words[2], score)) {
            auto best = bestScores_.find(words[1]);
            // When a leaderboard appears twice the lower score wins, whatever the order of the
            // lines.
            if (best == bestScores_.end() || score < best->second) bestScores_[words[1]] = score;
        } else if (words.size() == 3 && words[0] == "races" && isValidId(words[1]) && parseScore(words[2], score)) {
            // Only the counts of kept scores are kept, so they add nothing to the records' bound.
            raceCounts_[words[1]] = std::min<uint64_t>(score, kMaxRaceCount);
        } else if (!full && words.size() == 2 && words[0] == "achievement" && isValidId(words[1])) {
            achievements_.insert(words[1]);
        } else {
            ++skipped;
        }
    }
    // Waits until every line is read, because a "races" line may stand before its "score" line.
    // Counts still without a score are dropped, and erase returns the next position so the loop
    // can go on.
    for (auto races = raceCounts_.begin(); races != raceCounts_.end();) {
        races = bestScores_.count(races->first) ? std::next(races) : raceCounts_.erase(races);
    }
    // A score from before races were counted was posted by one race at least.
    for (const auto& entry : bestScores_) {
        uint64_t& races = raceCounts_[entry.first];
        if (races == 0) races = 1;
    }
    // A reason found at the first line is kept in preference to the number of skipped lines.
    if (skipped && unrecognised_.empty()) unrecognised_ = "lines not understood: " + std::to_string(skipped);
    if (!unrecognised_.empty()) {
        engine::log("game services: records file not recognised (%s); records read from it: %zu", unrecognised_.c_str(),
                    bestScores_.size() + achievements_.size());
    }
}

void DesktopGameServices::save() {
    std::string bytes = std::string(kFileHeader) + "\n";
    for (const auto& entry : bestScores_) bytes += "score " + entry.first + " " + std::to_string(entry.second) + "\n";
    for (const auto& entry : raceCounts_) bytes += "races " + entry.first + " " + std::to_string(entry.second) + "\n";
    for (const std::string& id : achievements_) bytes += "achievement " + id + "\n";
    const std::string path = getFilePath();
    // Moving the old file must come before the write that would replace it. If it fails and the
    // file is still there, nothing is written and unrecognised_ stays set, so the next save tries
    // again. If the file has gone, there is nothing to keep and the write goes ahead.
    if (!unrecognised_.empty()) {
        // What could not be read stays with the player, beside the new file.
        const std::string kept = engine::FileUtils::keepAside(path);
        if (kept.empty() && engine::FileUtils::getInstance()->isFileExist(path)) {
            engine::logLine("game services: the unrecognised records file could not be kept aside; records not saved");
            return;
        }
        if (!kept.empty()) engine::log("game services: unrecognised records file kept as %s", kept.c_str());
        // Cleared so that the next save replaces the new file and does not move it aside as well.
        unrecognised_.clear();
    }
    const size_t slash = path.rfind('/');
    // A bare file name or one directly under "/" has no directory to create.
    if (slash != std::string::npos && slash > 0) engine::FileUtils::createDirectories(path.substr(0, slash));
    // After a failed write the records remain in memory, and the next save writes them all again.
    if (!engine::FileUtils::writeFileAtomically(path, bytes)) engine::logLine("game services: records not saved");
}

}  // namespace host
