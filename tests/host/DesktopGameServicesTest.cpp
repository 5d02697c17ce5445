/*
 * Checks the local store of best times, race counts and achievements, mostly by writing a records
 * file, making calls and comparing the file's exact text afterwards. The file is read at the first
 * query or post, not in the constructor, and rewritten when a post changes something, so several
 * tests look at it between those steps. When it could not be read or understood whole, the first
 * change sets the old bytes aside before writing. The last test reaches the same store through the
 * host bridge, as the game does.
 */
#include "host/desktop/DesktopGameServices.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestFileSystem.h"
#include "bridge/HostBridge.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/contract/HostContract.h"
#include "host/desktop/DesktopAds.h"
#include "host/desktop/DesktopHost.h"

using bridge::HostBridge;
using bridge::HostValue;
using host::DesktopGameServices;

namespace activity = contract::gameActivity;
namespace ads = contract::googleAds;

TEST(DesktopGameServices, EachLeaderboardKeepsItsLowestTime) {
    TempDirectory dir;
    DesktopGameServices services(dir.file("gameServices.txt"));
    struct Row {
        const char* id;
        int64_t score;
        int64_t bestAfter;
    };
    // The rows run in order on one store. For the first board 90000 does not beat 83456, while
    // 70001 does. For the second, 0 is a real score, so it must not be taken for an empty place
    // and 5 does not replace it.
    const Row rows[] = {
        {"CgkIqv3trailEAIQAA", 83456, 83456}, {"CgkIqv3trailEAIQAA", 90000, 83456},
        {"CgkIqv3trailEAIQAA", 70001, 70001}, {"CgkIqv3trailEAIQAB", 0, 0},
        {"CgkIqv3trailEAIQAA", 70001, 70001}, {"CgkIqv3trailEAIQAB", 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + std::to_string(row.score));
        services.postScore(row.id, row.score);
        EXPECT_EQ(services.getBestScore(row.id), row.bestAfter);
    }
    EXPECT_FALSE(services.getBestScore("CgkIqv3trailEAIQAC").has_value());
}

TEST(DesktopGameServices, RecordsSurviveARestartInAFileReplacedWhole) {
    TempDirectory dir;
    const std::string path = dir.file("gameServices.txt");
    {
        DesktopGameServices services(path);
        services.postScore("board_1", 61000);
        // Posted twice, yet the file must hold the achievement once.
        services.postAchievement("first-race", " ");
        services.postAchievement("first-race", "");
    }
    EXPECT_EQ(readFile(path),
              "wintrovale game services 1\nscore board_1 61000\nraces board_1 1\nachievement first-race\n");
    DesktopGameServices again(path);
    EXPECT_EQ(again.getBestScore("board_1"), 61000);
    EXPECT_EQ(again.getRaceCount("board_1"), 1u);
    EXPECT_TRUE(again.isAchievementUnlocked("first-race"));
    EXPECT_FALSE(again.isAchievementUnlocked("ten-races"));
    again.postScore("board_1", 62000);  // not better: only the race is counted
    // Read while the store is still alive, so the change must have reached the file with the post
    // and not wait for the destructor.
    EXPECT_EQ(readFile(path),
              "wintrovale game services 1\nscore board_1 61000\nraces board_1 2\nachievement first-race\n");
    // Only the records file itself is left: the temporary file was renamed over it.
    size_t files = 0;
    // Counts the entries of the directory, where a temporary file left behind would make two.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST(DesktopGameServices, DamagedRecordsGiveWhatCanBeReadAndNeverACrash) {
    struct Row {
        const char* name;
        std::string bytes;
        bool hasBoard;
        int64_t board;
    };
    // A bad line costs only itself, and even a wrong header leaves the score readable. A score too
    // large for 64 bits is dropped rather than held at the limit. The binary row gives its length
    // of 5 because its first byte is a zero, which would otherwise end the string.
    const Row rows[] = {
        {"empty file", "", false, 0},
        {"no header", "something else\nscore b 5\n", true, 5},
        {"another version", "wintrovale game services 2\nscore b 5\n", true, 5},
        {"line ends in CRLF", "wintrovale game services 1\r\nscore b 5\r\n", true, 5},
        {"tabs and spaces", "wintrovale\tgame services\t1\n\tscore\tb  5 \n", true, 5},
        {"garbage lines skipped", "wintrovale game services 1\nscore b 5\nscore\nscore c -1\nscore d 12x\nzz y\n", true,
         5},
        {"duplicate keeps the lowest", "wintrovale game services 1\nscore b 9\nscore b 4\n", true, 4},
        {"bad id", "wintrovale game services 1\nscore b/../x 5\n", false, 0},
        {"overflowing score", "wintrovale game services 1\nscore b 99999999999999999999\n", false, 0},
        {"binary", std::string("\0\xff\x01\n\n", 5), false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDirectory dir;
        writeFile(dir.file("gameServices.txt"), row.bytes);
        DesktopGameServices services(dir.file("gameServices.txt"));
        // Set up after the constructor but before the first query, which is when the file is read
        // and a complaint would be logged.
        engine::LogCapture capture;
        const auto best = services.getBestScore("b");
        EXPECT_EQ(best.has_value(), row.hasBoard);
        if (best) {
            EXPECT_EQ(*best, row.board);
        }
        // One line at most for the whole file: the garbage row has four bad lines and must not log
        // four times.
        EXPECT_LE(capture.lineCount(), 1);
    }
}

TEST(DesktopGameServices, AFileTooLargeIsNotReadAndNotOverwrittenUntilAChange) {
    TempDirectory dir;
    const std::string path = dir.file("gameServices.txt");
    // The padding alone is as long as the limit, so the 27 bytes of the header line put the file
    // over it.
    const std::string huge = "wintrovale game services 1\n" + std::string(DesktopGameServices::kMaxFileBytes, 'x');
    writeFile(path, huge);
    DesktopGameServices services(path);
    engine::LogCapture capture;
    EXPECT_FALSE(services.isAchievementUnlocked("a"));
    EXPECT_GE(capture.lineCount(), 1);
    // Asking about an achievement changes nothing, so the file on disk must keep its size.
    EXPECT_EQ(readFile(path).size(), huge.size());
}

TEST(DesktopGameServices, AFileNotReadWholeIsKeptAsideBeforeTheFirstChange) {
    // The score stands at the very start, but a file over the limit is not read in part, so the
    // rewritten text has no board b.
    const std::string tooLarge = "wintrovale game services 1\nscore b 5\n" + std::string(1u << 20, '#');
    struct Row {
        const char* name;
        std::string bytes;
        bool kept;
        const char* rewritten;  // the file after the first change
    };
    // The CRLF and tabs row is understood completely, so it is rewritten in plain form and no copy
    // is kept. In the others something would be lost or was uncertain, so the old bytes are kept.
    // A score without a count stands for one race, which is where "races b 1" comes from.
    const Row rows[] = {
        {"CRLF and tabs", "wintrovale game services 1\r\nscore\tb\t5\r\nachievement\ta\r\n", false,
         "wintrovale game services 1\nscore b 5\nscore new 9\nraces b 1\nraces new 1\nachievement a\n"},
        {"another version", "wintrovale game services 2\nscore b 5\nachievement a\n", true,
         "wintrovale game services 1\nscore b 5\nscore new 9\nraces b 1\nraces new 1\nachievement a\n"},
        {"no header", "score b 5\n", true,
         "wintrovale game services 1\nscore b 5\nscore new 9\nraces b 1\nraces new 1\n"},
        {"a line not understood", "wintrovale game services 1\nscore b 5\nscore c 5 points\n", true,
         "wintrovale game services 1\nscore b 5\nscore new 9\nraces b 1\nraces new 1\n"},
        {"over 1 MiB", tooLarge, true, "wintrovale game services 1\nscore new 9\nraces new 1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDirectory dir;
        const std::string path = dir.file("gameServices.txt");
        writeFile(path, row.bytes);
        DesktopGameServices services(path);
        services.isAchievementUnlocked("a");  // reads the file; nothing is written yet
        EXPECT_EQ(readFile(path), row.bytes);
        engine::LogCapture capture;
        // The first change: the old file is set aside where needed and the new text written,
        // within this one call.
        services.postScore("new", 9);
        EXPECT_EQ(readFile(path), row.rewritten);
        const std::vector<std::string> kept = engine::FileUtils::keptAsideCopies(path);
        if (row.kept) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept[0], path + ".unreadable-1");
            EXPECT_EQ(readFile(kept[0]), row.bytes);
            // Keeping a copy is reported in one line that names it, and an ordinary rewrite is
            // silent.
            EXPECT_EQ(capture.lineCount(), 1);
            EXPECT_TRUE(capture.contains("kept as " + kept[0]));
        } else {
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(capture.lineCount(), 0);
        }
        // Kept once: the file now written is the game's own.
        services.postScore("newer", 10);
        EXPECT_EQ(engine::FileUtils::keptAsideCopies(path).size(), kept.size());
    }
}

TEST(DesktopGameServices, AnUnreadableFileIsKeptAsideBeforeTheFirstChange) {
    TempDirectory dir;
    const std::string path = dir.file("gameServices.txt");
    writeFile(path, "wintrovale game services 1\nscore b 5\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // Some users, root among them, can read a file whatever its permission bits say, and then
    // there is no unreadable file to test with.
    if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "this user reads files without read permission";
    DesktopGameServices services(path);
    EXPECT_FALSE(services.getBestScore("b").has_value());
    // The contents cannot be copied without read permission, but a rename needs only write access
    // to the directory, so the file can still be moved aside.
    services.postScore("new", 9);
    EXPECT_EQ(readFile(path), "wintrovale game services 1\nscore new 9\nraces new 1\n");
    const std::vector<std::string> kept = engine::FileUtils::keptAsideCopies(path);
    ASSERT_EQ(kept.size(), 1u);
    // The kept file still has no permissions after the move, so the test must grant read access
    // before it can compare the bytes.
    std::filesystem::permissions(kept[0], std::filesystem::perms::owner_read);
    EXPECT_EQ(readFile(kept[0]), "wintrovale game services 1\nscore b 5\n");
}

TEST(DesktopGameServices, RefusesBadIdsAndNegativeScores) {
    TempDirectory dir;
    DesktopGameServices services(dir.file("gameServices.txt"));
    engine::LogCapture capture;
    // Ids are written into a file of lines and words, so a space or line break in one could forge
    // a field or a whole record: the third would add a score for x. A path-like id and one of 65
    // letters are refused as well.
    const std::string badIds[] = {"", "a b", "a\nscore x 1", "../x", std::string(65, 'a')};
    for (const std::string& id : badIds) {
        SCOPED_TRACE(id);
        services.postScore(id, 10);
        services.postAchievement(id, " ");
        EXPECT_FALSE(services.getBestScore(id).has_value());
        EXPECT_FALSE(services.isAchievementUnlocked(id));
    }
    services.postScore("board", -1);
    EXPECT_FALSE(services.getBestScore("board").has_value());
    // Refused posts are not changes, so no file has been created by them.
    EXPECT_FALSE(std::filesystem::exists(dir.file("gameServices.txt")));
}

TEST(DesktopGameServices, EveryPostedScoreCountsARaceThatSurvivesARestart) {
    struct Row {
        const char* name;
        std::string bytes;  // the file before
        const char* board;
        uint64_t racesRead;     // as read from it
        const char* rewritten;  // after one more race on b
    };
    // A score of 50 is posted to b in each row, so an old 40 stays, an old 60 becomes 50, and the
    // count rises by one. The races line may come before its score, but without one it is dropped.
    // The last count is already at the bound, so one more race leaves it at 999999999.
    const Row rows[] = {
        {"no file", "", "b", 0, "wintrovale game services 1\nscore b 50\nraces b 1\n"},
        {"counted", "wintrovale game services 1\nscore b 40\nraces b 7\n", "b", 7,
         "wintrovale game services 1\nscore b 40\nraces b 8\n"},
        {"a score from before the counts", "wintrovale game services 1\nscore b 40\n", "b", 1,
         "wintrovale game services 1\nscore b 40\nraces b 2\n"},
        {"races line before its score", "wintrovale game services 1\nraces b 3\nscore b 60\n", "b", 3,
         "wintrovale game services 1\nscore b 50\nraces b 4\n"},
        {"a count without a score is dropped", "wintrovale game services 1\nraces c 3\n", "c", 0,
         "wintrovale game services 1\nscore b 50\nraces b 1\n"},
        {"a count past the bound stops there", "wintrovale game services 1\nscore b 40\nraces b 9999999999\n", "b",
         DesktopGameServices::kMaxRaceCount, "wintrovale game services 1\nscore b 40\nraces b 999999999\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDirectory dir;
        const std::string path = dir.file("gameServices.txt");
        // Empty text stands for no file at all, the state at a first start.
        if (!row.bytes.empty()) writeFile(path, row.bytes);
        {
            DesktopGameServices services(path);
            EXPECT_EQ(services.getRaceCount(row.board), row.racesRead);
            services.postScore("b", 50);
        }
        EXPECT_EQ(readFile(path), row.rewritten);
    }
    // Refused scores count nothing.
    TempDirectory dir;
    DesktopGameServices services(dir.file("gameServices.txt"));
    services.postScore("b", -5);
    services.postScore("b c", 5);
    // Neither the negative score nor the id with a space may add a race to b.
    EXPECT_EQ(services.getRaceCount("b"), 0u);
}

TEST(DesktopGameServices, TheLocalProfileIsSignedInAsTheSystemUser) {
    TempDirectory dir;
    DesktopGameServices services(dir.file("gameServices.txt"));
    EXPECT_TRUE(services.isSignedIn());
    // The expected name is asked from the system at run time, so the test holds for whichever user
    // runs it.
    const std::string name = DesktopGameServices::operatingSystemUserName();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(services.getUserName(), name);
    services.signOut();
    EXPECT_FALSE(services.isSignedIn());
    // Signing out hides the name, and signing in again brings the same one back.
    EXPECT_EQ(services.getUserName(), "");
    services.signIn();
    EXPECT_EQ(services.getUserName(), name);
}

TEST(DesktopHost, AnswersTheGameThroughTheHostBridge) {
    TempDirectory dir;
    HostBridge& bridge = HostBridge::getInstance();
    // The back end is shared by the whole process, so methods left from elsewhere are cleared.
    // Otherwise they could answer in place of the desktop host.
    bridge.getNativeBackend().unregisterAll();
    {
        host::DesktopHost desktop;
        // Replaced before install() and the first call, so that the posts below go to the
        // temporary directory.
        desktop.getGameServices() = DesktopGameServices(dir.file("gameServices.txt"));
        desktop.install();
        EXPECT_TRUE(bridge.callBool(activity::kIsUserSignedIn));
        EXPECT_EQ(bridge.callString(activity::kGetUserName), DesktopGameServices::operatingSystemUserName());
        bridge.callVoid(activity::kPostScore, {HostValue::ofString("board"), HostValue::ofLong(83456)});
        bridge.callVoid(activity::kPostAchievement, {HostValue::ofString("area1"), HostValue::ofString(" ")});
        EXPECT_EQ(desktop.getGameServices().getBestScore("board"), 83456);
        EXPECT_TRUE(desktop.getGameServices().isAchievementUnlocked("area1"));
        {
            engine::LogCapture capture;
            bridge.callVoid(activity::kShowLeaderboards);
            EXPECT_TRUE(capture.contains("board=83456ms"));
        }
        bridge.callVoid(activity::kSignOutUser);
        EXPECT_FALSE(bridge.callBool(activity::kIsUserSignedIn));
        bridge.callVoid(activity::kSignInUser);
        EXPECT_TRUE(bridge.callBool(activity::kIsUserSignedIn));

        // No interstitial is ever ready; the banner calls are answered and do nothing.
        EXPECT_TRUE(bridge.getNativeBackend().hasMethod(ads::kSetBannerAdHidden));
        // callStatic returns an optional, which tells an answer of false from no answer. Both
        // parts are checked, since the game should be told that no ad is ready.
        const auto ready = bridge.callStatic(ads::kShowInterstitialAdIfReady);
        ASSERT_TRUE(ready.has_value());
        EXPECT_FALSE(ready->asBool());
        EXPECT_TRUE(bridge.callStatic(ads::kSetBannerAdHidden, {HostValue::ofBool(true)}).has_value());
    }
    // Gone with the desktop host.
    EXPECT_FALSE(bridge.getNativeBackend().hasMethod(activity::kIsUserSignedIn));
    // The host has been destroyed at the end of the block, so a method still registered here would
    // lead to an object that no longer exists.
    EXPECT_FALSE(bridge.getNativeBackend().hasMethod(ads::kSetBannerAdHidden));
}
