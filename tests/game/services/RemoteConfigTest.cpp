/*
 * Checks how a comma-separated configuration text changes the ad manager and the more-games
 * address, first handed straight to the game manager and then fetched from a local HTTP server.
 * The managers are shared between tests, so the fixture moves them to a known start state and
 * afterwards puts the defaults back. Comparing whole AdState snapshots also catches a value that
 * changed when it should not have. A fetched answer is applied from driver.step(), so the network
 * tests keep stepping frames until it has been dealt with or a deadline passes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EngineTest.h"
#include "TestFileSystem.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "game/services/CorvaneAdManager.h"
#include "game/shell/CorvaneGameManager.h"
#include "net/LocalHttpServer.h"

namespace {

// A snapshot of the four values a configuration can set. They are compared together, so one check
// shows both that the named value changed and that the other three did not.
struct AdState {
    AdNetworkType interstitial;
    AdNetworkType banner;
    int64_t delayMilliseconds;
    std::string moreGames;
    bool operator==(const AdState& o) const {
        return interstitial == o.interstitial && banner == o.banner && delayMilliseconds == o.delayMilliseconds &&
               moreGames == o.moreGames;
    }
};

// GoogleTest uses this to print readable values when a comparison fails. It has to stay in the
// namespace of AdState to be found.
std::ostream& operator<<(std::ostream& out, const AdState& s) {
    return out << "{inter " << s.interstitial << ", banner " << s.banner << ", delay " << s.delayMilliseconds
               << "ms, more " << s.moreGames << "}";
}

class RemoteConfigTest : public EngineTest {
protected:
    // Some tests call this again for each row, so it must restore the start state whatever the row
    // before has changed. It does not touch the configuration server's address, which the redirect
    // test relies on: it sets that address once, ahead of its rows.
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->setWritablePath(dataDir.path());
        manager = CorvaneGameManager::sharedManager();
        ads()->resetToDefaults();
        // Each case starts from a state every key can visibly change.
        ads()->setActiveInterstitialAdNetwork(AdNetworkChartboost);
        ads()->setActiveBannerAdNetwork(AdNetworkDisabled);
        // The more-games address is set by the parser itself, with a line of the same form as
        // those under test.
        manager->processServerTextConfig("WintrovaleGooglePlay,more,http://start.example/\n");
    }
    void TearDown() override {
        // Destroying the shared client also drops the one-second read time-out that some tests
        // set, so it does not carry over into the next test.
        engine::HttpClient::destroyInstance();
        manager->processServerTextConfig(std::string("WintrovaleGooglePlay,more,") +
                                         CorvaneGameManager::kDefaultMoreGamesUrl);
        CorvaneGameManager::setConfigServerUrl(CorvaneGameManager::kDefaultConfigServerUrl);
        ads()->resetToDefaults();
        // The temporary directory goes away with the fixture, so the shared FileUtils must not
        // keep its path.
        engine::FileUtils::getInstance()->setWritablePath("");
        EngineTest::TearDown();
    }
    static CorvaneAdManager* ads() { return CorvaneAdManager::getInstance(); }
    AdState state() const {
        return {ads()->getActiveInterstitialAdNetwork(), ads()->getActiveBannerAdNetwork(),
                CorvaneAdManager::getInterstitialAdDelayInMilliseconds(), manager->getMoreGamesUrlString()};
    }
    // The delay is the default of 120 seconds, which SetUp leaves as the reset made it.
    AdState startState() const { return {AdNetworkChartboost, AdNetworkDisabled, 120000, "http://start.example/"}; }

    TempDirectory dataDir;
    CorvaneGameManager* manager = nullptr;
};

}  // namespace

TEST_F(RemoteConfigTest, LinesApplyInOrderAndOnlyTheirOwnValues) {
    struct Row {
        const char* name;
        std::string text;
        AdState expected;
    };
    const AdState s = startState();
    // A line counts only with exactly three filled fields, the first of them WintrovaleGooglePlay.
    // Lines end at the newline alone, so a carriage return stays in the last field: "VUNGLE\r"
    // names no network and is ignored, while "3\r" still parses and gives 3000 ms. A delay that
    // does not parse becomes 0 instead of keeping the old value, and 1e300 stops at INT64_MAX. The
    // more key takes http and https addresses, but not one with a carriage return at its end.
    const Row rows[] = {
        {"interstitial Vungle",
         "WintrovaleGooglePlay,interAd,VUNGLE",
         {AdNetworkVungle, s.banner, 120000, s.moreGames}},
        {"every interstitial name",
         "WintrovaleGooglePlay,interAd,ADCOLONY\nWintrovaleGooglePlay,interAd,APPLOVIN\n",
         {AdNetworkAppLovin, s.banner, 120000, s.moreGames}},
        {"interstitial disabled",
         "WintrovaleGooglePlay,interAd,DISABLED",
         {AdNetworkDisabled, s.banner, 120000, s.moreGames}},
        {"interstitial AdMob", "WintrovaleGooglePlay,interAd,ADMOB", {AdNetworkAdMob, s.banner, 120000, s.moreGames}},
        {"another application", "WintrovaleAmazon,interAd,VUNGLE", s},
        {"banner AdMob", "WintrovaleGooglePlay,banner,ADMOB", {s.interstitial, AdNetworkAdMob, 120000, s.moreGames}},
        {"banner takes only AdMob and disabled", "WintrovaleGooglePlay,banner,CHARTBOOST", s},
        {"delay", "WintrovaleGooglePlay,delay,2.5", {s.interstitial, s.banner, 2500, s.moreGames}},
        {"delay that does not parse", "WintrovaleGooglePlay,delay,abc", {s.interstitial, s.banner, 0, s.moreGames}},
        {"delay of a huge number",
         "WintrovaleGooglePlay,delay,1e300",
         {s.interstitial, s.banner, INT64_MAX, s.moreGames}},
        {"trailing carriage return", "WintrovaleGooglePlay,interAd,ADMOB\r", s},
        {"CR LF lines",
         "WintrovaleGooglePlay,interAd,VUNGLE\r\nWintrovaleGooglePlay,delay,3\r\n",
         {s.interstitial, s.banner, 3000, s.moreGames}},
        {"spaces are part of the fields", "WintrovaleGooglePlay, interAd,VUNGLE\nWintrovaleGooglePlay,interAd, VUNGLE",
         s},
        {"later line wins",
         "WintrovaleGooglePlay,interAd,VUNGLE\nWintrovaleGooglePlay,interAd,ADCOLONY",
         {AdNetworkAdColony, s.banner, 120000, s.moreGames}},
        {"empty field", "WintrovaleGooglePlay,,VUNGLE\nWintrovaleGooglePlay,interAd,", s},
        {"four fields", "WintrovaleGooglePlay,interAd,VUNGLE,extra", s},
        {"blank lines between",
         "\n\nWintrovaleGooglePlay,interAd,VUNGLE\n\n",
         {AdNetworkVungle, s.banner, 120000, s.moreGames}},
        {"unknown key", "WintrovaleGooglePlay,colour,blue", s},
        {"five bytes without a line", "hello", s},
        {"more games, https",
         "WintrovaleGooglePlay,more,https://games.example/list",
         {s.interstitial, s.banner, 120000, "https://games.example/list"}},
        {"more games, not a web address",
         "WintrovaleGooglePlay,more,file:///etc/passwd\nWintrovaleGooglePlay,more,javascript:alert(1)\n"
         "WintrovaleGooglePlay,more,https://games.example/\r\nWintrovaleGooglePlay,more,market://details",
         s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Run again by hand, since a row that should change nothing would otherwise be compared
        // with what the row before left behind.
        SetUp();
        manager->processServerTextConfig(row.text);
        EXPECT_EQ(state(), row.expected);
    }
}

TEST_F(RemoteConfigTest, FourBytesOrFewerResetBothNetworksToAdMob) {
    // The length of the whole text decides here, not what it says: "a,b," has four bytes and
    // resets both networks, while the five bytes of "hello" in the table above change nothing. The
    // more-games address is kept in either case.
    for (const std::string& text : {std::string(), std::string("\n"), std::string("abcd"), std::string("a,b,")}) {
        SCOPED_TRACE(text);
        SetUp();
        manager->processServerTextConfig(text);
        EXPECT_EQ(state(), (AdState{AdNetworkAdMob, AdNetworkAdMob, 120000, "http://start.example/"}));
    }
}

TEST_F(RemoteConfigTest, TenMegabytesOfGarbageChangeNothing) {
    std::string garbage(10u << 20, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and each byte comes from bits 16 to 23 because the lowest
    // bits of such a generator repeat after a short period.
    unsigned seed = 12345;
    for (char& c : garbage) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    manager->processServerTextConfig(garbage);
    EXPECT_EQ(state(), startState());
    // Commas and newlines only: many empty lines and fields, still nothing.
    manager->processServerTextConfig(std::string(5u << 20, ',') + std::string(5u << 20, '\n'));
    EXPECT_EQ(state(), startState());
}

TEST_F(RemoteConfigTest, OnlyASuccessfulResponseIsApplied) {
    auto* request = new engine::HttpRequest();
    auto* failed = new engine::HttpResponse(request);
    // A body this short would reset both networks to AdMob if it were parsed, so an unchanged
    // state shows that the failed response was dropped before the parser.
    failed->getResponseData()->assign({'a', 'b'});
    manager->onHttpConfigRequestCompleted(nullptr, nullptr);
    manager->onHttpConfigRequestCompleted(nullptr, failed);
    EXPECT_EQ(state(), startState());
    auto* succeeded = new engine::HttpResponse(request);
    succeeded->setSucceed(true);
    succeeded->setResponseCode(404);  // the status plays no part once the client reports success
    const std::string body = "WintrovaleGooglePlay,interAd,VUNGLE";
    succeeded->getResponseData()->assign(body.begin(), body.end());
    manager->onHttpConfigRequestCompleted(nullptr, succeeded);
    EXPECT_EQ(state().interstitial, AdNetworkVungle);
    failed->release();
    succeeded->release();
    request->release();
}

TEST_F(RemoteConfigTest, TheServerSettingKeepsOnlyAWebAddressesOrigin) {
    struct Row {
        const char* given;
        bool accepted;
        const char* requestUrl;
    };
    // The rows build on each other: a refused address leaves the last accepted one in place, so
    // the last three still expect the host of the row before them. Of an accepted address only the
    // scheme, host and port are kept. The row with /other/file?x=1 loses its path and query and
    // asks for /qv3trail0000 like the rest.
    const Row rows[] = {
        {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080/qv3trail0000"},
        {"https://config.example/", true, "https://config.example/qv3trail0000"},
        {"http://config.example/qv3trail0000", true, "http://config.example/qv3trail0000"},
        {"http://config.example/other/file?x=1", true, "http://config.example/qv3trail0000"},
        {"file:///tmp/config", false, "http://config.example/qv3trail0000"},
        {"config.example", false, "http://config.example/qv3trail0000"},
        {"", false, "http://config.example/qv3trail0000"},
    };
    // The default address, read before a row has set another. TearDown puts it back.
    EXPECT_EQ(CorvaneGameManager::getConfigRequestUrl(), "http://config.qv3trail.example/qv3trail0000");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(CorvaneGameManager::setConfigServerUrl(row.given), row.accepted);
        EXPECT_EQ(CorvaneGameManager::getConfigRequestUrl(), row.requestUrl);
    }
}

TEST_F(RemoteConfigTest, ARealServerIsAskedForTheConfigurationPathAndItsAnswerAppliedOnTheMainThread) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    // The first two lines are skipped, one for its application name and one for its carriage
    // return. The last four set all four values, each to something other than the start state.
    server.respondWith(200,
                       "OtherGame,interAd,DISABLED\n"
                       "WintrovaleGooglePlay,interAd,VUNGLE\r\n"
                       "WintrovaleGooglePlay,interAd,APPLOVIN\n"
                       "WintrovaleGooglePlay,banner,ADMOB\n"
                       "WintrovaleGooglePlay,delay,45.5\n"
                       "WintrovaleGooglePlay,more,https://games.example/winter\n");
    ASSERT_TRUE(CorvaneGameManager::setConfigServerUrl(server.url()));
    // Kept to show at the end that the reference taken for the request is given back once the
    // answer has been delivered.
    const unsigned references = manager->getReferenceCount();
    manager->loadConfigDataFromServer();
    EXPECT_EQ(engine::HttpClient::getInstance()->getTimeoutForConnect(), 240);
    EXPECT_EQ(manager->getReferenceCount(), references + 1);  // the request holds the manager

    // Nothing is applied until the main thread's frames deliver the answer.
    for (int i = 0; i < 200 && server.requestPaths().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The pause gives the answer time to arrive in the background. No frame has been stepped yet,
    // so the state must still be the old one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(state(), startState());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The whole text is applied in one go on this thread, so the first difference from the start
    // state means that all its lines are in.
    while (state() == startState() && std::chrono::steady_clock::now() < deadline) {
        driver.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(server.requestPaths(), std::vector<std::string>{"/qv3trail0000"});
    EXPECT_EQ(state(), (AdState{AdNetworkAppLovin, AdNetworkAdMob, 45500, "https://games.example/winter"}));
    EXPECT_EQ(manager->getReferenceCount(), references);
}

TEST_F(RemoteConfigTest, AServerThatFailsChangesNothingAndTheGameRunsOn) {
    struct Row {
        const char* name;
        int status;
        LocalHttpServer::Mode mode;
    };
    const Row rows[] = {
        {"server error", 500, LocalHttpServer::Mode::Answer},
        {"closes without answering", 200, LocalHttpServer::Mode::CloseWithoutAnswer},
        {"closes in the middle", 200, LocalHttpServer::Mode::CloseMidBody},
        {"never answers", 200, LocalHttpServer::Mode::NeverAnswer},
    };
    LocalHttpServer server;
    ASSERT_TRUE(CorvaneGameManager::setConfigServerUrl(server.url()));
    // Makes the server that never answers fail after about a second, well inside the 20-second
    // deadline below.
    engine::HttpClient::getInstance()->setTimeoutForRead(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The body is a valid configuration that would change both networks, so an unchanged state
        // shows that neither an error answer nor a partly received one is applied.
        server.respondWith(row.status, "WintrovaleGooglePlay,interAd,VUNGLE\nWintrovaleGooglePlay,banner,ADMOB\n",
                           row.mode);
        engine::LogCapture capture;
        manager->loadConfigDataFromServer();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The state is meant to stay as it is and cannot signal the end, so the loop waits for the
        // client's count of outstanding requests to reach 0. The deadline keeps a hanging request
        // from blocking the whole run.
        while (engine::HttpClient::getInstance()->getOutstandingCount() > 0 &&
               std::chrono::steady_clock::now() < deadline) {
            driver.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(engine::HttpClient::getInstance()->getOutstandingCount(), 0u);
        EXPECT_EQ(state(), startState());
        EXPECT_TRUE(capture.contains("Server Config Load"));
    }
}

TEST_F(RemoteConfigTest, ASlowAnswerIsNotCutOffBeforeTheConnectTimeOut) {
    // The shared client's whole-transfer limit is far below the 240 s connect time-out: a second
    // here stands for its 60, and the answer takes about three.
    engine::HttpClient::getInstance()->setTimeoutForRead(1);
    LocalHttpServer server;
    server.respondWith(200, "WintrovaleGooglePlay,delay,7\n", LocalHttpServer::Mode::Trickle);
    ASSERT_TRUE(CorvaneGameManager::setConfigServerUrl(server.url()));
    manager->loadConfigDataFromServer();
    EXPECT_EQ(engine::HttpClient::getInstance()->getTimeoutForConnect(), 240);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (engine::HttpClient::getInstance()->getOutstandingCount() > 0 &&
           std::chrono::steady_clock::now() < deadline) {
        driver.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // If the transfer were cut off after one second, the delay would still read 120000.
    EXPECT_EQ(state().delayMilliseconds, 7000);
}

TEST_F(RemoteConfigTest, ARedirectIsFollowedOnlyOnTheSameServer) {
    // Both servers hold the same usable configuration, so the interstitial network tells whether a
    // redirect was followed: Vungle if it was, the start value if it was not.
    const std::string config = "WintrovaleGooglePlay,interAd,VUNGLE\n";
    LocalHttpServer other;
    other.respondWith(200, config);
    LocalHttpServer server;
    server.respondWith(200, config);
    ASSERT_TRUE(CorvaneGameManager::setConfigServerUrl(server.url()));
    struct Row {
        const char* name;
        std::string location;
        AdNetworkType interstitial;
        int logLines;
    };
    const Row rows[] = {
        {"another server", other.url("/qv3trail0000"), AdNetworkChartboost, 1},
        {"another path on the same server", "/moved", AdNetworkVungle, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // The redirect is set for the configuration path alone, so a request for /moved gets the
        // configuration given to respondWith above.
        server.respondTo("/qv3trail0000", 302, "", "Location: " + row.location + "\r\n");
        engine::LogCapture capture;
        manager->loadConfigDataFromServer();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (engine::HttpClient::getInstance()->getOutstandingCount() > 0 &&
               std::chrono::steady_clock::now() < deadline) {
            driver.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(state().interstitial, row.interstitial);
        // A refused redirect leaves a single log line, which must hold both texts checked below;
        // one that is followed logs nothing.
        EXPECT_EQ(capture.lineCount(), row.logLines);
        if (row.logLines) {
            EXPECT_TRUE(capture.contains("Server Config Load"));
            EXPECT_TRUE(capture.contains("refused"));
        }
    }
    // The list of paths shows that the other server was never contacted, which an unchanged state
    // alone would not prove: its answer could have been fetched and then thrown away.
    EXPECT_TRUE(other.requestPaths().empty());
}
