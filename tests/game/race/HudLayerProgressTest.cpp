/*
 * Checks what a finished race writes to the progress file and what it posts to the game services.
 * The rules are first tried on recordFinishedRace alone, which changes a dictionary in memory and
 * returns the achievements to post. The HUD tests then go through updatePlayerStats or
 * showContiueMenu with a file on disk, which is read, extended and saved. A RecordingHost created
 * before the HUD makes the player signed in and records the calls; without one the player is
 * signed out. The last two tests put a damaged file in place, which must be kept aside or, failing
 * that, left untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/HudLayer.h"
#include "race/HudTestSupport.h"
#include "services/RecordingHost.h"

namespace {

using Post = HudLayer::AchievementPost;
using HudLayerProgressTest = HudTest;

// Held as std::string so that the ids can be joined into the expected call texts.
const std::string kFirst = HudLayer::kFirstRaceAchievementId;
const std::string kTen = HudLayer::kTenRacesAchievementId;
const std::string kHundred = HudLayer::kHundredRacesAchievementId;

// The terrain is used directly as an index into the id array; the rows pass 0 to 2.
std::string area(unsigned terrain) { return HudLayer::kAreaCompleteAchievementIds[terrain]; }

// Reads from disk each time, so a test sees what was saved and not what the HUD holds in memory.
engine::Dictionary* readProgress() {
    return CorvaneGameUtility::createCCDictionaryWithContentsOfFile(HudLayer::kLevelProgressSavePlistName);
}

std::string countIn(const engine::Dictionary* progress) {
    // An absent key gets a text of its own, because a signed-out race must add no count at all,
    // which differs from storing 0.
    const engine::Ref* count = progress->objectForKey(HudLayer::kLevelProgressRaceCountKey);
    return count ? progress->valueForKey(HudLayer::kLevelProgressRaceCountKey)->getString() : "(absent)";
}

}  // namespace

TEST(HudLayerProgressRulesTest, AFinishedRaceUnlocksTheNextTrackAndCountsWhileSignedIn) {
    const struct {
        const char* name;
        unsigned terrain, track;
        bool signedIn;
        const char* storedCount;  // null: no count key yet
        // The digits are the terrain and the level to open: finishing level 3 of terrain 1 gives
        // 1_4, while level 9 of terrain 0 carries over to 1_0.
        const char* unlocked;
        const char* count;  // "(absent)": still no key
        // Order and texts both matter. The first race posts its achievement with a space; at the
        // counts 10, 30 and 100 it is posted again with an empty text, next to the one for ten
        // races. Counts such as 5 and 21 post neither.
        std::vector<Post> posts;
    } cases[] = {
        // clang-format off
        {"first track, signed out", 0, 0, false, nullptr, "kLevelProgressUnlockedLevel0_1", "(absent)", {}},
        {"signed out keeps the count", 1, 3, false, "9", "kLevelProgressUnlockedLevel1_4", "9", {}},
        {"first counted race", 0, 4, true, nullptr, "kLevelProgressUnlockedLevel0_5", "1", {{kFirst, " "}}},
        {"stored 0", 0, 4, true, "0", "kLevelProgressUnlockedLevel0_5", "1", {{kFirst, " "}}},
        {"a count that is not a number reads as 0", 0, 4, true, "many", "kLevelProgressUnlockedLevel0_5", "1",
         {{kFirst, " "}}},
        {"an ordinary race", 0, 4, true, "4", "kLevelProgressUnlockedLevel0_5", "5", {}},
        {"tenth race", 1, 0, true, "9", "kLevelProgressUnlockedLevel1_1", "10", {{kFirst, ""}, {kTen, " "}}},
        {"hundredth race", 1, 0, true, "99", "kLevelProgressUnlockedLevel1_1", "100",
         {{kFirst, ""}, {kTen, " "}, {kHundred, " "}}},
        {"a negative count earns nothing", 1, 0, true, "-10", "kLevelProgressUnlockedLevel1_1", "-9", {}},
        {"the largest count wraps and earns nothing", 1, 0, true, "2147483647", "kLevelProgressUnlockedLevel1_1",
         "-2147483648", {}},
        {"last track of terrain 0 opens terrain 1", 0, 9, true, "20", "kLevelProgressUnlockedLevel1_0", "21",
         {{area(0), " "}}},
        {"last track of terrain 1 opens terrain 2", 1, 9, false, nullptr, "kLevelProgressUnlockedLevel2_0",
         "(absent)", {}},
        {"last track of terrain 2 writes its own key again", 2, 9, true, "29", "kLevelProgressUnlockedLevel2_9", "30",
         {{area(2), " "}, {kFirst, ""}, {kTen, " "}}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Dictionary* progress = engine::Dictionary::create();
        // An unlock from earlier, to show that recording adds to the dictionary instead of
        // building it anew.
        progress->setObject(engine::String::create("1"), "kLevelProgressUnlockedLevel0_0");
        // A null leaves the key out. That is a different start from a stored "0", though both must
        // end at a count of 1.
        if (c.storedCount) {
            progress->setObject(engine::String::create(c.storedCount), HudLayer::kLevelProgressRaceCountKey);
        }
        const std::vector<Post> posts = HudLayer::recordFinishedRace(progress, c.terrain, c.track, c.signedIn);
        EXPECT_EQ(posts.size(), c.posts.size());
        // Stays within the shorter list, so that after a wrong number of posts the ones both lists
        // have are still compared.
        for (size_t i = 0; i < std::min(posts.size(), c.posts.size()); ++i) {
            EXPECT_EQ(posts[i].id, c.posts[i].id) << i;
            EXPECT_EQ(posts[i].text, c.posts[i].text) << i;
        }
        EXPECT_EQ(progress->stringForKey(c.unlocked), "1");
        EXPECT_EQ(progress->stringForKey("kLevelProgressUnlockedLevel0_0"), "1") << "earlier unlocks stay";
        EXPECT_EQ(countIn(progress), c.count);
        // One key from the start, one for the new unlock and one for the count if there is any.
        // The tenth race ends with 3 keys, the signed-out first track with 2. A bool adds 0 or 1
        // to the sum.
        const size_t expectedKeys =
            1 + (std::string(c.unlocked) != "kLevelProgressUnlockedLevel0_0") + (std::string(c.count) != "(absent)");
        EXPECT_EQ(progress->count(), expectedKeys) << "nothing else is written";
    }
}

TEST(HudLayerProgressRulesTest, AchievementIdsAreGameServicesIds) {
    for (const char* id : {HudLayer::kAreaCompleteAchievementIds[0], HudLayer::kAreaCompleteAchievementIds[1],
                           HudLayer::kAreaCompleteAchievementIds[2], HudLayer::kFirstRaceAchievementId,
                           HudLayer::kTenRacesAchievementId, HudLayer::kHundredRacesAchievementId}) {
        // An id that lost a character when it was copied fails here.
        EXPECT_EQ(std::string(id).size(), 18u) << id;
    }
}

TEST_F(HudLayerProgressTest, NotSignedInTheFileGetsTheUnlockOnlyAndNothingIsPosted) {
    SelectLevelScene::setTerrainNumber(0);
    SelectLevelScene::setLevelNumber(9);
    ASSERT_NE(makeHud(), nullptr);
    hud->updatePlayerStats();
    engine::Dictionary* progress = readProgress();
    ASSERT_NE(progress, nullptr);
    // The complete key list is compared, so a count key written while signed out would fail the
    // test.
    EXPECT_EQ(progress->keys(), std::vector<std::string>{"kLevelProgressUnlockedLevel1_0"});
}

TEST_F(HudLayerProgressTest, SignedInTheTimeAchievementsAndCountArePostedAndSavedOnce) {
    // Created before makeHud and kept to the end of the test, so the HUD meets a signed-in player
    // throughout.
    RecordingHost host;
    engine::Dictionary* stored = engine::Dictionary::create();
    stored->setObject(engine::String::create("1"), "kLevelProgressUnlockedLevel0_5");
    stored->setObject(engine::String::create("9"), HudLayer::kLevelProgressRaceCountKey);
    ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(stored, HudLayer::kLevelProgressSavePlistName));
    SelectLevelScene::setTerrainNumber(2);
    SelectLevelScene::setLevelNumber(9);
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    // The time is posted in whole milliseconds with the rest cut off: 83.4567 s is 83456.7 ms and
    // goes out as 83456, not 83457.
    hud->updateHud(83.4567f);
    hud->finishedRace();
    // Drops the calls made while the HUD was created and the race was run, leaving only those of
    // the finish.
    host.calls.clear();
    hud->showContiueMenu();
    hud->showContiueMenu();  // the manager may ask again: the race counts once
    const std::vector<std::string> posts = [&] {
        std::vector<std::string> kept;
        for (const std::string& call : host.calls) {
            // With the start position 0, rfind can match at the front only, so this asks whether
            // the call begins with "post".
            if (call.rfind("post", 0) == 0) kept.push_back(call);
        }
        return kept;
    }();
    // The time comes first, then the area, then the achievements by count. The stored 9 has become
    // 10, which brings in the last two.
    EXPECT_EQ(posts, (std::vector<std::string>{
                         "postScore(\"CgkIqv3trailEAIQCJ\", 83456J)", "postAchievement(\"" + area(2) + "\", \" \")",
                         "postAchievement(\"" + kFirst + "\", \"\")", "postAchievement(\"" + kTen + "\", \" \")"}));
    engine::Dictionary* progress = readProgress();
    ASSERT_NE(progress, nullptr);
    // The unlock stored earlier is still there: the file is added to, not replaced.
    EXPECT_EQ(progress->keys(),
              (std::vector<std::string>{"kLevelProgressRaceCountKey", "kLevelProgressUnlockedLevel0_5",
                                        "kLevelProgressUnlockedLevel2_9"}));
    // Counting the race on the second call as well would have left 11.
    EXPECT_EQ(countIn(progress), "10");
}

TEST_F(HudLayerProgressTest, AnUnreadableProgressFileIsKeptAsideNotOverwritten) {
    const std::string path = files.writable() + HudLayer::kLevelProgressSavePlistName;
    // The text breaks off inside a key element, so it is no complete property list.
    const std::string cut = "<?xml version=\"1.0\"?><plist><dict><key>kLevelProgressUnlockedLevel0_7";
    const struct {
        const char* name;
        // Puts the unreadable thing at path and returns false if that did not work, which ends the
        // test before it can check the wrong situation.
        std::function<bool()> make;
        const char* keptBytes;  // null: not a regular file
    } cases[] = {
        {"cut short", [&] { return TestFiles::writeFile(path, cut); }, cut.c_str()},
        {"empty", [&] { return TestFiles::writeFile(path, ""); }, ""},
        {"a FIFO", [&] { return TestFiles::makeFifo(path); }, nullptr},
        {"a folder", [&] { return std::filesystem::create_directory(path); }, nullptr},
    };
    SelectLevelScene::setLevelNumber(2);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Copies kept by the row before have to go as well, since exactly one is expected further
        // down.
        for (const std::string& copy : engine::FileUtils::keptAsideCopies(path)) std::filesystem::remove_all(copy);
        // remove_all also takes away a folder or a FIFO, which some rows leave at this path.
        std::filesystem::remove_all(path);
        ASSERT_TRUE(row.make());
        // The first row still has the fresh state of the fixture and needs no reset; comparing
        // addresses picks it out.
        if (&row != &cases[0]) {
            // A new race scene for each row, as for each race of the game.
            director()->reset();
            setScreen(640, 360);
        }
        ASSERT_NE(makeHud(), nullptr);
        // Started after makeHud, so that the messages about missing artwork stay out of the text
        // that is searched.
        engine::LogCapture log;
        hud->updatePlayerStats();
        // One line of the HUD's own (the host may add its own about a missing sign-in method).
        const std::string& text = log.text();
        // Equal positions rule out a second line of the HUD; the search after it makes sure there
        // is one.
        EXPECT_EQ(text.find("HudLayer:"), text.rfind("HudLayer:")) << text;
        EXPECT_NE(text.find("HudLayer: \"kLevelProgressSavePlistName\" cannot be read; kept as"), std::string::npos)
            << text;
        const std::vector<std::string> copies = engine::FileUtils::keptAsideCopies(path);
        ASSERT_EQ(copies.size(), 1u);
        if (row.keptBytes) {
            std::string kept;
            ASSERT_TRUE(TestFiles::readFile(copies[0], kept));
            EXPECT_EQ(kept, row.keptBytes);
        } else {
            // There are no bytes to compare here, and opening a FIFO for reading could block until
            // something writes to it.
            EXPECT_FALSE(std::filesystem::is_regular_file(copies[0]));
        }
        engine::Dictionary* progress = readProgress();
        ASSERT_NE(progress, nullptr);
        // The new file starts from nothing: finishing level 2 adds the unlock of level 3, and a
        // signed-out race adds no count.
        EXPECT_EQ(progress->keys(), std::vector<std::string>{"kLevelProgressUnlockedLevel0_3"});
    }
}

TEST_F(HudLayerProgressTest, AProgressFileThatCanBeNeitherReadNorMovedLeavesTheWholeFinishUndone) {
    // The helper changes the writable folder, so the path is built from the folder it returns.
    const std::string folder = files.useWritableFolderWhereNothingCanBeKeptAside(HudLayer::kLevelProgressSavePlistName);
    const std::string path = folder + HudLayer::kLevelProgressSavePlistName;
    const std::string damaged = "<plist><dict><key>kLevelProgressRaceCountKey</key><string>99";
    ASSERT_TRUE(TestFiles::writeFile(path, damaged));
    RecordingHost host;  // signed in
    // The last track of an area: a readable file would post the time and the area achievement.
    SelectLevelScene::setTerrainNumber(1);
    SelectLevelScene::setLevelNumber(9);
    ASSERT_NE(makeHud(), nullptr);
    host.calls.clear();
    engine::LogCapture log;
    hud->updatePlayerStats();
    // Posts and the saved count belong together: a race that cannot be recorded must not be posted
    // either.
    for (const std::string& call : host.calls) EXPECT_NE(call.rfind("post", 0), 0u) << call;
    std::string bytes;
    ASSERT_TRUE(TestFiles::readFile(path, bytes));
    // Saving a fresh dictionary over the file would destroy the count of 99 that can still be seen
    // in it.
    EXPECT_EQ(bytes, damaged);
    // The file is alone in its folder, so the failed attempt left neither a copy nor a temporary
    // file behind.
    EXPECT_EQ(TestFiles::listFolder(folder), std::vector<std::string>{HudLayer::kLevelProgressSavePlistName});
    const std::string& text = log.text();
    EXPECT_EQ(text.find("HudLayer:"), text.rfind("HudLayer:")) << text;
    EXPECT_NE(text.find("HudLayer: \"kLevelProgressSavePlistName\" cannot be read or moved aside"), std::string::npos)
        << text;
}
