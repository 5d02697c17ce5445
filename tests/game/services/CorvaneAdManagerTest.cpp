/*
 * Runs the ad manager against a host made of recording fakes. The host's calls collect in
 * hostFake.calls and the two game hooks write words into muteCalls, so a test can compare what was
 * asked of the host with what was told to the game. The manager is one instance shared by all
 * tests, so the fixture resets it both before and after each of them.
 */
#include "game/services/CorvaneAdManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RecordingHost.h"

using Calls = std::vector<std::string>;

namespace {

class CorvaneAdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ads()->resetToDefaults();
        ads()->setGameHooks({[this](bool mute) { muteCalls.push_back(mute ? "mute" : "unmute"); },
                             [this] { muteCalls.push_back("continue"); }});
    }
    void TearDown() override {
        // The hooks capture this fixture, and the manager outlives it, so they are taken out
        // before the fixture is destroyed.
        ads()->setGameHooks({});
        ads()->resetToDefaults();
    }
    static CorvaneAdManager* ads() { return CorvaneAdManager::getInstance(); }

    RecordingHost hostFake;
    // Both hooks write to one list, so the order of "continue" and the mute changes can be
    // checked.
    Calls muteCalls;
};

}  // namespace

TEST_F(CorvaneAdManagerTest, StartsWithAdMobForBothAndTwoMinutes) {
    EXPECT_EQ(ads(), CorvaneAdManager::getInstance());
    EXPECT_EQ(ads()->getActiveInterstitialAdNetwork(), AdNetworkAdMob);
    EXPECT_EQ(ads()->getActiveBannerAdNetwork(), AdNetworkAdMob);
    EXPECT_EQ(ads()->getInterstitialAdDelayInSeconds(), 120.0f);
    EXPECT_EQ(CorvaneAdManager::getInterstitialAdDelayInMilliseconds(), 120000);
    EXPECT_EQ(CorvaneAdManager::getInterstitialAdUnitId().size(), 38u);
    EXPECT_EQ(CorvaneAdManager::getBannerAdUnitId().size(), 38u);
    EXPECT_EQ(CorvaneAdManager::getGoogleAnalyticsId().size(), 14u);
    EXPECT_EQ(CorvaneAdManager::getFlurryLicenseKey(), "");
}

TEST_F(CorvaneAdManagerTest, OnlyAdMobInterstitialsAreAskedFor) {
    struct Row {
        AdNetworkType network;
        bool hostReady;
        bool shown;
        Calls hostCalls;
        Calls gameCalls;
    };
    // With AdMob the host's answer decides both the result and the mute: a ready ad mutes, a
    // missing one leaves the sound alone. In the other rows the host is ready as well, yet it is
    // not called at all.
    const Row rows[] = {
        {AdNetworkAdMob, true, true, {"static_showInterstitialAdIfReady()"}, {"mute"}},
        {AdNetworkAdMob, false, false, {"static_showInterstitialAdIfReady()"}, {}},
        {AdNetworkDisabled, true, false, {}, {}},
        {AdNetworkChartboost, true, false, {}, {}},
        {AdNetworkAdColony, true, false, {}, {}},
        {AdNetworkVungle, true, false, {}, {}},
        {AdNetworkAppLovin, true, false, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.network));
        hostFake.calls.clear();
        muteCalls.clear();
        hostFake.interstitialReady = row.hostReady;
        ads()->setActiveInterstitialAdNetwork(row.network);
        EXPECT_EQ(ads()->showInterstialAdIfReady(), row.shown);
        EXPECT_EQ(hostFake.calls, row.hostCalls);
        EXPECT_EQ(muteCalls, row.gameCalls);
    }
}

TEST_F(CorvaneAdManagerTest, AHostWithoutInterstitialsShowsNothingAndKeepsTheSound) {
    RecordingHost::removeAll();
    EXPECT_FALSE(ads()->showInterstialAdIfReady());
    EXPECT_TRUE(muteCalls.empty());
}

TEST_F(CorvaneAdManagerTest, AClosedInterstitialShowsTheRaceMenuThenUnmutes) {
    ads()->interstitialAdFinished();
    EXPECT_EQ(muteCalls, (Calls{"continue", "unmute"}));
    ads()->setGameHooks({});
    ads()->interstitialAdFinished();  // nothing installed: nothing happens, nothing breaks
    EXPECT_EQ(muteCalls.size(), 2u);
}

TEST_F(CorvaneAdManagerTest, TheDelayReachesTheHostInWholeMilliseconds) {
    struct Row {
        float seconds;
        int64_t milliseconds;
    };
    // The product with 1000 is cut toward zero: 0.0019 s is 1.9 ms and gives 1, 0.0009 s gives 0.
    // Not-a-number gives 0, and values beyond 64 bits stop at the ends of the range.
    const Row rows[] = {
        {2.5f, 2500},
        {0.0019f, 1},
        {0.0009f, 0},
        {0.0f, 0},
        {120.0f, 120000},
        {-1.5f, -1500},
        {std::nanf(""), 0},
        {1e30f, std::numeric_limits<int64_t>::max()},
        {-INFINITY, std::numeric_limits<int64_t>::min()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        ads()->setInterstitialAdDelayInSeconds(row.seconds);
        EXPECT_EQ(CorvaneAdManager::getInterstitialAdDelayInMilliseconds(), row.milliseconds);
    }
}

TEST_F(CorvaneAdManagerTest, TheBannerCallReachesTheHostWhateverTheBannerNetwork) {
    // One call is made with the banner network disabled and one with AdMob, and both reach the
    // host. The three calls after them add nothing to the recording.
    ads()->setActiveBannerAdNetwork(AdNetworkDisabled);
    ads()->setBannerAdHidden(true);
    ads()->setActiveBannerAdNetwork(AdNetworkAdMob);
    ads()->setBannerAdHidden(false);
    ads()->setBannerAdActive(true);
    ads()->getServerConfiguration();
    ads()->htmlResponse("<html>", 200, "tag");
    EXPECT_EQ(hostFake.calls, (Calls{"static_setBannerAdHidden(true)", "static_setBannerAdHidden(false)"}));
}
