#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterComputerVehicle.h"
#include "game/vehicles/CharacterVehicle.h"
#include "race/FixtureRaceTest.h"

namespace {

// The hash of the snowmobile's state after the golden race. Any change to the physics, the
// vehicle, the controls or the track builder moves it. When such a change is meant, put the new
// value here in the same commit and say in its message why the race now runs differently; when it
// is not meant, the change has a bug. The optimised and the sanitizer builds give the same value.
constexpr uint64_t kGoldenHash = 0x600eedee093aa4a2;

// Two seconds of countdown, then four of racing: over the hills, the kicker and its drop and the
// crevasse, and well short of the finish line.
constexpr unsigned kRaceFrames = 360;
// The fixture's crevasse ends here; the race must have got past it.
constexpr double kPastTheCrevasseX = 70000;

enum class Control { Gas, Brake, LeanForward, LeanBack };
constexpr int kControlCount = 4;

/// A control pressed or let go on `frame`, counted from the first frame after the race scene is made,
/// as the headless game counts the frames of an input script.
struct Press {
    unsigned frame;
    Control control;
    bool down;
};

// Gas held from the countdown on, the balance leant back on the hills and in the air and forward
// for the landing, the brake stabbed after the landing and again on the straight. Nothing before
// frame 30: while a restart's cross-fade runs the screen takes no touches.
constexpr Press kPresses[] = {
    {30, Control::Gas, true},           {160, Control::LeanBack, true},     {175, Control::LeanBack, false},
    {205, Control::LeanBack, true},     {220, Control::LeanBack, false},    {222, Control::LeanForward, true},
    {232, Control::LeanForward, false}, {250, Control::Brake, true},        {262, Control::Brake, false},
    {290, Control::LeanForward, true},  {300, Control::LeanForward, false}, {320, Control::Brake, true},
    {326, Control::Brake, false},
};

/// FNV-1a, 64 bits, over the bytes of each value: equal only for bit-identical states.
class StateHash {
public:
    void add(double value) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char byte : bytes) {
            hash_ ^= byte;
            hash_ *= kPrime;
        }
    }
    void add(const cpBody* body) {
        const cpVect position = cpBodyGetPos(body);
        const cpVect velocity = cpBodyGetVel(body);
        for (double value :
             {position.x, position.y, cpBodyGetAngle(body), velocity.x, velocity.y, cpBodyGetAngVel(body)}) {
            add(value);
        }
    }
    uint64_t value() const { return hash_; }

private:
    static constexpr uint64_t kPrime = 1099511628211u;
    uint64_t hash_ = 14695981039346656037u;
};

std::string hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, value);
    return text;
}

/// The fixture course "9_3" raced with kPresses, twice in one process as a player would: the second
/// race starts from the first one's redo button.
class GoldenRaceTest : public FixtureRaceTest {
protected:
    void SetUp() override {
        FixtureRaceTest::SetUp();
        SelectLevelScene::setLevelNumber(3);
        for (engine::Touch*& touch : touches) touch = new engine::Touch();
    }
    void TearDown() override {
        for (engine::Touch*& touch : touches) engine::releaseAndClear(touch);
        FixtureRaceTest::TearDown();
    }

    /// Races kRaceFrames frames from `begin`, which makes the race scene, and returns the hash of the
    /// chassis and both wheels. Failures are recorded; the hash is then 0.
    uint64_t race(const std::function<void()>& begin) {
        for (bool& down : held) down = false;
        begin();
        size_t next = 0;
        for (unsigned frame = 0; frame < kRaceFrames; ++frame) {
            deliverPresses(frame, next);
            driver.step();
        }
        HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
        CharacterVehicle* player = vehicle();
        EXPECT_TRUE(hud && hud->getIsRaceActive());
        EXPECT_TRUE(player && !player->getIsCrashed());
        if (!hud || !player) return 0;
        EXPECT_GT(cpBodyGetPos(player->getChassisBody()).x, kPastTheCrevasseX);
        StateHash hash;
        for (const cpBody* body : {player->getChassisBody(), player->getFrontWheelBody(), player->getRearWheelBody()}) {
            hash.add(body);
        }
        return hash.value();
    }

    // As the headless game plays an input script: a held finger reports a move every frame, and a
    // press is a touch at the centre of its button's area, through the director's dispatcher.
    void deliverPresses(unsigned frame, size_t& next) {
        engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
        std::vector<engine::Touch*> moving;
        for (int i = 0; i < kControlCount; ++i) {
            if (held[i]) moving.push_back(touches[i]);
        }
        if (!moving.empty()) dispatcher->touchesMoved(moving);
        for (; next < std::size(kPresses) && kPresses[next].frame == frame; ++next) {
            const Press& press = kPresses[next];
            const int index = static_cast<int>(press.control);
            if (press.down) {
                HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
                ASSERT_NE(hud, nullptr);
                const engine::Rect* areas[kControlCount] = {&hud->getGasRect(), &hud->getBrakeRect(),
                                                            &hud->getLeanForwardRect(), &hud->getLeanBackRect()};
                touches[index]->begin(kFirstTouchId + index, {areas[index]->getMidX(), areas[index]->getMidY()});
                dispatcher->touchesBegan({touches[index]});
            } else {
                dispatcher->touchesEnded({touches[index]});
            }
            held[index] = press.down;
        }
    }

    static constexpr int kFirstTouchId = 100;
    engine::Touch* touches[kControlCount] = {nullptr, nullptr, nullptr, nullptr};
    bool held[kControlCount] = {false, false, false, false};
};

TEST_F(GoldenRaceTest, TheSameRaceGivesTheSameBitsEveryTimeAndAsAlways) {
    const uint64_t first = race([] { engine::Director::getInstance()->runWithScene(GamePlayScene::scene()); });
    HudLayer* firstHud = CorvaneGameManager::sharedManager()->getHudLayer();
    ASSERT_NE(firstHud, nullptr);
    const uint64_t second = race([firstHud] { firstHud->redoCallback(nullptr); });
    const std::string both = "first race " + hex(first) + ", second race " + hex(second);
    EXPECT_EQ(first, second) << "something of the first race was left over into the second: " << both;
    EXPECT_EQ(first, kGoldenHash) << both;
}

TEST_F(GoldenRaceTest, TwoComputerRacersReplayingBesideThePlayerLeaveTheRaceAsItWas) {
    const uint64_t alone = race([] { engine::Director::getInstance()->runWithScene(GamePlayScene::scene()); });
    // Both racers replay what the player just drove: the same poses, drawn beside it.
    const CharacterVehicle* recorded = vehicle();
    ASSERT_NE(recorded, nullptr);
    ASSERT_GT(recorded->getGhostSampleCount(), 0u);
    for (unsigned slot = 0; slot < 2; ++slot) {
        ASSERT_TRUE(CorvaneGameUtility::writeVehicleRaceDataToFile(CharacterVehicle::raceDataFileName(slot, 9, 3),
                                                                   recorded->getGhostSamples(),
                                                                   recorded->getGhostSampleCount()));
    }
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    ASSERT_NE(hud, nullptr);
    const uint64_t withRacers = race([hud] { hud->redoCallback(nullptr); });
    const CharacterVehicle* player = vehicle();
    ASSERT_NE(player, nullptr);
    EXPECT_GT(player->getRedRacer()->getSampleIndex(), 0u);
    EXPECT_GT(player->getBlackRacer()->getSampleIndex(), 0u);
    EXPECT_EQ(alone, kGoldenHash) << hex(alone);
    EXPECT_EQ(withRacers, kGoldenHash) << hex(withRacers);
}

}  // namespace
