/*
 * Follows the static game-service calls down to the text of the host calls they cause. A race time
 * takes its track from the static terrain and level numbers of SelectLevelScene, so these are set
 * before posting, and the fixture puts them back to 0 for later tests. Comparing the full list of
 * recorded calls pins their order as well as their arguments. The last test goes past the service
 * and registers its own methods, to check which signatures the generic helpers look up.
 */
#include "game/services/CorvaneGameService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "RecordingHost.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "game/menus/SelectLevelScene.h"
#include "game/services/CorvaneGooglePlayServices.h"
#include "game/services/gameServices.h"

using Calls = std::vector<std::string>;

namespace {

class CorvaneGameServiceTest : public ::testing::Test {
protected:
    void TearDown() override {
        SelectLevelScene::setTerrainNumber(0);
        SelectLevelScene::setLevelNumber(0);
    }
    RecordingHost hostFake;
};

}  // namespace

TEST_F(CorvaneGameServiceTest, RaceTimesGoToTheTracksLeaderboardInWholeMilliseconds) {
    struct Row {
        unsigned terrain;
        unsigned track;
        float seconds;
        Calls posted;
    };
    const float nan = std::nanf("");
    // Milliseconds lose their fraction, so 83.4567 s posts 83456; the J marks a 64-bit value in
    // the recording. Zero and 0.0004 s both post 0, but -0.0001 s posts nothing although it would
    // also cut to 0, so the sign counts before the conversion. Terrains run from 0 to 2 and tracks
    // from 0 to 9. Track 10 of terrain 0 must not run on into terrain 1, and 4000000000 would turn
    // negative if read as a signed int. Not-a-number and infinity post nothing.
    const Row rows[] = {
        {0, 0, 83.4567f, {"postScore(\"CgkIqv3trailEAIQAA\", 83456J)"}},
        {1, 4, 61.999f, {"postScore(\"CgkIqv3trailEAIQBE\", 61999J)"}},
        {2, 9, 0.0f, {"postScore(\"CgkIqv3trailEAIQCJ\", 0J)"}},
        {0, 3, 0.0004f, {"postScore(\"CgkIqv3trailEAIQAD\", 0J)"}},
        {0, 0, -0.0001f, {}},
        {0, 0, -12.0f, {}},
        {3, 0, 50.0f, {}},
        {0, 10, 50.0f, {}},
        {2, 10, 50.0f, {}},
        {4000000000u, 0, 50.0f, {}},
        {0, 0, nan, {}},
        {0, 0, INFINITY, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.terrain) + "_" + std::to_string(row.track) + " " + std::to_string(row.seconds));
        hostFake.calls.clear();
        SelectLevelScene::setTerrainNumber(row.terrain);
        SelectLevelScene::setLevelNumber(row.track);
        CorvaneGameService::postRaceTime(row.seconds);
        EXPECT_EQ(hostFake.calls, row.posted);
    }
}

TEST_F(CorvaneGameServiceTest, EveryTrackHasItsOwnLeaderboard) {
    std::set<std::string> ids;
    for (unsigned terrain = 0; terrain < 3; ++terrain) {
        for (unsigned track = 0; track < 10; ++track) {
            const char* id = CorvaneGameService::getLeaderboardId(terrain, track);
            // Ends the test on a null id, because building a std::string from a null pointer is
            // undefined.
            ASSERT_NE(id, nullptr);
            EXPECT_EQ(std::string(id).size(), 18u);
            ids.insert(id);
        }
    }
    // The set drops repeats, so 30 entries from 3 terrains of 10 tracks mean that no two tracks
    // share an id.
    EXPECT_EQ(ids.size(), 30u);
    EXPECT_EQ(CorvaneGameService::getLeaderboardId(3, 0), nullptr);
    EXPECT_EQ(CorvaneGameService::getLeaderboardId(0, 10), nullptr);
}

TEST_F(CorvaneGameServiceTest, ScreensAskASignedOutPlayerToSignInAndAreShownAnyway) {
    struct Row {
        const char* name;
        bool signedIn;
        // Both screens are opened by static functions without arguments, so one pointer type
        // serves all the rows.
        void (*show)();
        Calls calls;
        bool logged;
    };
    // clang-format off
    const Row rows[] = {
        {"leaderboards, signed out", false, &CorvaneGameService::showLeaderboards,
         {"isUserSignedIn()", "signInUser()", "showLeaderboards()"}, true},
        {"leaderboards, signed in", true, &CorvaneGameService::showLeaderboards,
         {"isUserSignedIn()", "showLeaderboards()"}, false},
        {"achievements, signed out", false, &CorvaneGameService::showAchievements,
         {"isUserSignedIn()", "signInUser()", "showAchievements()"}, true},
        {"achievements, signed in", true, &CorvaneGameService::showAchievements,
         {"isUserSignedIn()", "showAchievements()"}, false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hostFake.calls.clear();
        hostFake.signedIn = row.signedIn;
        // A new capture for each row, so that lines logged by an earlier row are not counted in
        // this one.
        engine::LogCapture capture;
        row.show();
        EXPECT_EQ(hostFake.calls, row.calls);
        EXPECT_EQ(capture.contains("User is not signed into Google Play Services."), row.logged);
        EXPECT_EQ(capture.lineCount(), row.logged ? 1 : 0);
    }
}

TEST_F(CorvaneGameServiceTest, TheAchievementsLogLineComesAfterTheScreenIsAskedFor) {
    hostFake.signedIn = false;
    engine::LogCapture capture;
    // Log lines and host calls are kept in different places, so their order cannot be compared
    // directly. The sink instead stores how many host calls had been recorded when the line came
    // in.
    size_t callsWhenLogged = 0;
    engine::setLogSink([&](const std::string&) { callsWhenLogged = hostFake.calls.size(); });
    CorvaneGameService::showAchievements();
    // The sink refers to locals of this test, so it must be gone before they are.
    engine::setLogSink(nullptr);
    EXPECT_EQ(callsWhenLogged, 3u);  // isUserSignedIn, signInUser, showAchievements
    callsWhenLogged = 0;
    hostFake.calls.clear();
    engine::setLogSink([&](const std::string&) { callsWhenLogged = hostFake.calls.size(); });
    CorvaneGameService::showLeaderboards();
    engine::setLogSink(nullptr);
    EXPECT_EQ(callsWhenLogged, 2u);  // isUserSignedIn, signInUser: before the screen
}

TEST_F(CorvaneGameServiceTest, ThePlayersNameIsTheHostsWhenSignedInOtherwiseAnonymous) {
    engine::String* name = CorvaneGameService::getUserName();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Polar Pete");
    hostFake.signedIn = false;
    EXPECT_EQ(CorvaneGameService::getUserName()->getString(), "Anonymous");
    // The second lookup ends after isUserSignedIn: for a signed-out player the host is not asked
    // for a name.
    EXPECT_EQ(hostFake.calls, (Calls{"isUserSignedIn()", "getUserName()", "isUserSignedIn()"}));
}

TEST_F(CorvaneGameServiceTest, AchievementsForwardBothTexts) {
    CorvaneGameService::postAchievement("CgkIqv3trailEAIQDA", " ");
    CorvaneGameService::postAchievement("CgkIqv3trailEAIQDB", "");
    // Strings are recorded in quotes, which keeps a single blank and an empty text apart.
    EXPECT_EQ(hostFake.calls, (Calls{"postAchievement(\"CgkIqv3trailEAIQDA\", \" \")",
                                     "postAchievement(\"CgkIqv3trailEAIQDB\", \"\")"}));
}

TEST_F(CorvaneGameServiceTest, WithoutAnyHostMethodEverythingIsSkippedQuietly) {
    RecordingHost::removeAll();
    engine::LogCapture capture;
    EXPECT_FALSE(CorvaneGameService::isUserSignedIn());
    EXPECT_EQ(CorvaneGameService::getUserName()->getString(), "Anonymous");
    // The lower layer gives an empty name when the host lacks the method. "Anonymous" comes from
    // the service above it, which takes the player as signed out.
    EXPECT_EQ(corvane::CorvaneGooglePlayServices::getUserName()->getString(), "");
    CorvaneGameService::showLeaderboards();
    CorvaneGameService::postRaceTime(10.0f);
    CorvaneGameService::postAchievement("x", " ");
    corvane::CorvaneGooglePlayServices::signOut();
    EXPECT_EQ(corvane::helper::gameServices::callStaticStringMethod("noSuchMethod"), "");
    EXPECT_FALSE(corvane::helper::gameServices::callStaticBoolMethod("noSuchMethod"));
    EXPECT_TRUE(hostFake.calls.empty());
    // The line comes from showLeaderboards above: without a host method the sign-in check reads
    // false.
    EXPECT_TRUE(capture.contains("User is not signed into Google Play Services."));
}

TEST_F(CorvaneGameServiceTest, TheGenericCallsUseTheirSignatures) {
    // The methods added below need no clean-up of their own, since the destructor of hostFake
    // unregisters everything in this backend and not just its own fakes.
    auto& native = bridge::HostBridge::getInstance().getNativeBackend();
    Calls seen;
    // Makes a fake that notes its tag and then its arguments. All of them are registered under the
    // name "m", so the tag tells which signature was matched.
    auto recorder = [&](const char* tag) {
        return [&seen, tag](const bridge::HostArgs& args) {
            std::string call = tag;
            for (const auto& arg : args) call += " " + arg.describe();
            seen.push_back(call);
            return bridge::HostValue();
        };
    };
    // Written out rather than taken from the contract: this checks the texts the helper uses.
    const std::string cls = contract::kGameActivityClass;
    native.registerMethod(cls, "m", "(Ljava/lang/String;)V", recorder("S"));
    native.registerMethod(cls, "m", "(Ljava/lang/String;I)V", recorder("SI"));
    native.registerMethod(cls, "m", "(Ljava/lang/String;J)V", recorder("SJ"));
    native.registerMethod(cls, "m", "(Ljava/lang/String;Ljava/lang/String;)V", recorder("SS"));
    native.registerMethod(cls, "m", "(Ljava/lang/String;ILjava/lang/String;)V", recorder("SIS"));
    native.registerMethod(cls, "m", "()V", recorder("V"));
    using corvane::helper::gameServices;
    gameServices::callStaticVoidMethod("m");
    gameServices::callStaticVoidMethodWithString("m", "a");
    gameServices::callStaticVoidMethodWithStringAndInt("m", "a", -3);
    // 2 to the power of 40 needs more than 32 bits, so a value narrowed to an int on its way would
    // not come out as 1099511627776.
    gameServices::callStaticVoidMethodWithStringAndLong("m", "a", 1LL << 40);
    gameServices::callStaticVoidMethodWithStringString("m", "a", "b");
    gameServices::callStaticVoidMethodWithStringIntString("m", "a", 7, "b");
    EXPECT_EQ(seen,
              (Calls{"V", "S \"a\"", "SI \"a\" -3", "SJ \"a\" 1099511627776J", "SS \"a\" \"b\"", "SIS \"a\" 7 \"b\""}));
}
