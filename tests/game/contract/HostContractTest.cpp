// The game's host contract on its own, and a whole race on a host that has every method of it.
#include "game/contract/HostContract.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/HostBridge.h"
#include "bridge/HostMethodSignature.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "game/audio/SimpleAudioEngine.h"
#include "game/race/HudLayer.h"
#include "race/FixtureRaceTest.h"

namespace {

TEST(HostContract, EveryEntryIsOneMethodOfAHostClassWithASignatureTheBridgeTakes) {
    const std::set<std::string> classes = {contract::kGameActivityClass, contract::kGoogleAdsClass,
                                           contract::kCorvaneSoundClass, contract::kCorvaneMusicClass};
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (const bridge::HostMethod& method : contract::kGameHostMethods) {
        SCOPED_TRACE(method.name);
        EXPECT_EQ(classes.count(method.classPath), 1u) << method.classPath;
        bridge::HostMethodSignature parsed;
        EXPECT_TRUE(bridge::HostMethodSignature::parse(method.signature, parsed)) << method.signature;
        EXPECT_TRUE(seen.emplace(method.classPath, method.name, method.signature).second) << "listed twice";
    }
}

/// A race on a host with a recording method for every entry of the contract, answering as the
/// desktop does: signed in, no interstitial ready, effect ids from 1, neutral values otherwise.
class RaceOnAFullHostTest : public FixtureRaceTest {
protected:
    void SetUp() override {
        FixtureRaceTest::SetUp();
        CorvaneAudioEngine::SimpleAudioEngine::end();
        bridge::HostBridge::getInstance().getNativeBackend().unregisterAll();
        bridge::HostBridge::getInstance().resetMissingMethodLog();
        for (const bridge::HostMethod& method : contract::kGameHostMethods) {
            bridge::HostMethodSignature parsed;
            ASSERT_TRUE(bridge::HostMethodSignature::parse(method.signature, parsed)) << method.name;
            const std::string name = method.name;
            const bridge::HostType returnType = parsed.getReturnType();
            bridge::HostBridge::getInstance().getNativeBackend().registerMethod(
                method, [this, name, returnType](const bridge::HostArgs&) {
                    called.insert(name);
                    return answer(name, returnType);
                });
        }
    }
    void TearDown() override {
        CorvaneAudioEngine::SimpleAudioEngine::end();
        bridge::HostBridge::getInstance().getNativeBackend().unregisterAll();
        if (gas) gas->release();
        FixtureRaceTest::TearDown();
    }

    bridge::HostValue answer(const std::string& name, bridge::HostType returnType) {
        if (name == contract::gameActivity::kIsUserSignedIn.name) return bridge::HostValue::ofBool(true);
        if (name == contract::gameActivity::kGetUserName.name) return bridge::HostValue::ofString("Player");
        if (name == contract::corvaneSound::kPlayEffect.name) return bridge::HostValue::ofInt(nextEffectId++);
        return bridge::HostValue::neutral(returnType);
    }

    /// Holds the HUD's gas button down, as a finger on it would (the HUD takes no gas before the start).
    void holdGas(HudLayer* hud) {
        gas = new engine::Touch();
        const engine::Rect& area = hud->getGasRect();
        gas->begin(0, {area.getMidX(), area.getMidY()});
        engine::Director::getInstance()->getTouchDispatcher()->touchesBegan({gas});
    }

    std::set<std::string> called;
    int nextEffectId = 1;
    engine::Touch* gas = nullptr;
};

TEST_F(RaceOnAFullHostTest, AWholeRaceFindsEveryHostMethodItCalls) {
    engine::LogCapture capture;
    CorvaneGameManager::sharedManager()->getGameAudioPtr();
    GamePlayScene* scene = startRace();
    ASSERT_NE(scene, nullptr);
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    ASSERT_NE(hud, nullptr);
    driver.runUntil([hud] { return hud->getIsRaceStarted(); }, 60 * 10);
    holdGas(hud);
    driver.runUntil([hud] { return hud->getIsRaceFinished(); }, 60 * 120);
    ASSERT_TRUE(hud->getIsRaceFinished()) << "the straight is driven to its end with the gas held";
    // The race menu follows the finish; then the race is left the way the game leaves it.
    driver.advance(static_cast<int>(60 * (HudLayer::kRaceMenuDelay + 1)));
    scene->beginExitingGamePlayScene();
    driver.advance(60);

    EXPECT_FALSE(capture.contains("no host method")) << capture.text();
    // The race did reach the host for its sound, its services and its ads (the fixture's area has no
    // leaderboard, so no score is posted).
    for (const bridge::HostMethod& method :
         {contract::corvaneSound::kPlayEffect, contract::corvaneMusic::kPlayBackgroundMusic,
          contract::gameActivity::kPostAchievement, contract::gameActivity::kGetUserName,
          contract::googleAds::kShowInterstitialAdIfReady, contract::googleAds::kSetBannerAdHidden}) {
        EXPECT_EQ(called.count(method.name), 1u) << method.name << " was not called";
    }
}

}  // namespace
