/*
 * Drives the race scene frame by frame through a headless driver and checks its timing, scrolling,
 * camera, pausing, resizing and teardown. The GamePlaySceneStepTest cases call static functions of
 * GamePlayScene; the others load the fixture track and either step the driver, so that the whole
 * race runs, or call one scene method directly, so that only that part moves. Scene, HUD and level
 * are reached through the CorvaneGameManager singleton, whose pointers change with loading and
 * teardown, so they have to be fetched after the race has started.
 */
#include "game/race/GamePlayScene.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "data/TestFiles.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/String.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/draw/CorvaneLineDrawNode.h"
#include "game/level/LevelVertices.h"
#include "game/menus/SelectLevelScene.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelContainer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/race/OptionsMenuPopoverLayer.h"
#include "game/race/RaceTrackGPSMapLayer.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterRagdoll.h"
#include "game/vehicles/CharacterSnowmobile.h"
#include "game/vehicles/CharacterVehicle.h"
#include "race/FixtureRaceTest.h"

namespace {

using RaceSceneTest = FixtureRaceTest;

// Builds an opaque white picture of the given width and four rows, at four bytes per pixel, so
// that a scrolling test needs no artwork file.
engine::Sprite* makeLayerSprite(float width) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * 4 * 4, 255);
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels, static_cast<int>(width), 4);
    return engine::Sprite::createWithTexture(texture);
}

}  // namespace

TEST(GamePlaySceneStepTest, FrameTimeIsSmoothedAndTheSubStepCapped) {
    float smoothed = 1.0f / 60;
    // A steady frame rate must be a fixed point: a thousand equal frames may not let the smoothed
    // time drift.
    for (int i = 0; i < 1000; ++i) smoothed = GamePlayScene::smoothFrameTime(smoothed, 1.0f / 60);
    EXPECT_NEAR(smoothed, 1.0f / 60, 1e-6f);
    // One hitch of a whole second moves the smoothed time only a little.
    smoothed = GamePlayScene::smoothFrameTime(smoothed, 1.0f);
    // The new frame counts for about one hundredth: 0.99 * 0.01667 + 0.01 * 1 = 0.0265.
    EXPECT_NEAR(smoothed, 0.0265f, 0.0002f);

    // A frame is split into 15 sub-steps, each stretched by a tenth: 0.01667 / 15 * 1.1 is about
    // 0.00122. For 1.6 seconds the share would be 0.1067, which is cut to 0.1 before the stretch.
    EXPECT_NEAR(GamePlayScene::physicsSubStep(1.0f / 60), 1.0 / 60 / 15 * 1.1, 1e-9);
    EXPECT_DOUBLE_EQ(GamePlayScene::physicsSubStep(1.6f), 0.1 * 1.1) << "a sub-step is never longer than 0.11 s";

    // Clock faults change nothing.
    for (float bad : {NAN, INFINITY, -1.0f}) {
        SCOPED_TRACE(bad);
        // The old value comes back unchanged. A NaN or an infinity taken into the running average
        // even once would stay in it for all later frames.
        EXPECT_EQ(GamePlayScene::smoothFrameTime(0.02f, bad), 0.02f);
    }
}

// Each sprite is 100 wide and the second starts at 99, so the pair shares one unit and no gap can
// show at the seam. The test is outside the race fixture and therefore resets the director itself,
// before and after.
TEST(GamePlaySceneStepTest, ParallaxPairWrapsAroundWithOneUnitOfOverlap) {
    engine::Director::getInstance()->reset();
    engine::Sprite* a = makeLayerSprite(100);
    engine::Sprite* b = makeLayerSprite(100);
    ASSERT_TRUE(a && b);
    a->setAnchorPoint({0, 0});
    b->setAnchorPoint({0, 0});
    a->setPosition(0, 7);
    b->setPosition(99, 7);

    GamePlayScene::updateParallaxPair(a, b, 0, 7);  // at rest: laid out edge to edge
    EXPECT_FLOAT_EQ(a->getPositionX(), 0);
    EXPECT_FLOAT_EQ(b->getPositionX(), 99);

    // Moving right scrolls the pair left; the one that leaves the screen jumps behind the other.
    for (int i = 0; i < 101; ++i) GamePlayScene::updateParallaxPair(a, b, 1, 7);
    EXPECT_FLOAT_EQ(a->getPositionX(), -101);
    GamePlayScene::updateParallaxPair(a, b, 1, 7);
    EXPECT_FLOAT_EQ(b->getPositionX(), -3);
    EXPECT_FLOAT_EQ(a->getPositionX(), 96) << "a wrapped to the right of b";
    EXPECT_FLOAT_EQ(a->getPositionY(), 7);

    // Moving left brings the right-hand sprite round to the left again.
    for (int i = 0; i < 10; ++i) GamePlayScene::updateParallaxPair(a, b, -1, 7);
    // Either sprite may be the left one after wrapping, so the distance is taken from the smaller
    // and the larger position instead of from a and b.
    const float left = std::fmin(a->getPositionX(), b->getPositionX());
    const float right = std::fmax(a->getPositionX(), b->getPositionX());
    EXPECT_FLOAT_EQ(right - left, 99);
    engine::Director::getInstance()->reset();
}

// The level container has z order -100 and the HUD 500, which puts the track behind the scene's
// other children and the HUD in front of them. The start position is compared loosely, since the
// vehicle lands and settles under real physics.
TEST_F(RaceSceneTest, LoadingARaceBuildsTheWorldAndTheSnowmobileFallsOntoTheStart) {
    GamePlayScene* scene = startRace();
    ASSERT_NE(scene, nullptr);
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    ASSERT_NE(manager->getLevelContainerPtr(), nullptr);
    EXPECT_EQ(manager->getLevelContainerPtr()->getParent(), scene);
    EXPECT_EQ(manager->getLevelContainerPtr()->getZOrder(), -100);
    ASSERT_NE(manager->getHudLayer(), nullptr);
    EXPECT_EQ(manager->getHudLayer()->getZOrder(), 500);
    EXPECT_TRUE(scene->getIsPhysicsRunning());
    ASSERT_NE(vehicle(), nullptr);

    const LevelVertices* vertices = manager->getLevelVerticesPtr();
    const float startY = vertices->vehicleStartPoint.y;
    driver.advance(240);
    // It dropped from 1000 units above and now rests on the platform, brake held before the start.
    const cpVect position = cpBodyGetPos(vehicle()->getChassisBody());
    EXPECT_LT(position.y, startY + 1000);
    EXPECT_NEAR(position.x, vertices->vehicleStartPoint.x, 50);
    EXPECT_FALSE(vehicle()->getIsCrashed());
}

// The vehicle gets what it needs through its environment instead of looking it up, so each entry
// must be the very object this race owns. An entry from another race would put its bodies or
// sprites where nothing steps or draws them.
TEST_F(RaceSceneTest, TheRaceBuildsTheVehicleInItsOwnSpaceLevelAndSound) {
    GamePlayScene* scene = startRace();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(vehicle(), nullptr);
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    LevelContainer* container = manager->getLevelContainerPtr();
    const CharacterVehicle::Environment& environment = vehicle()->getEnvironment();
    EXPECT_EQ(environment.space, scene->getSpace());
    EXPECT_EQ(environment.batchNode, container->getVehicleBatchNode());
    EXPECT_EQ(environment.dynamicObjects, static_cast<DynamicObjectsHolder*>(manager->getLevelDynamicObjectPtr()));
    EXPECT_EQ(vehicle()->getDynamicObjectsHolder(), environment.dynamicObjects);
    EXPECT_EQ(environment.levelLayer, container);
    EXPECT_EQ(environment.levelVertices, manager->getLevelVerticesPtr());
    EXPECT_EQ(environment.vehicleTint, container->getLookSettings().vehicleTint);
    EXPECT_EQ(environment.gameAudio, manager->getGameAudioPtr());
    EXPECT_TRUE(environment.onCrash);
}

TEST_F(RaceSceneTest, TheVehicleDrivesWithTheHudsPedalsAndLetsGoOfThemInTheFrameOfTheCrash) {
    startRace();
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    ASSERT_NE(hud, nullptr);
    driver.step();
    // Before the start the HUD holds the brake on, and so does the vehicle.
    EXPECT_TRUE(vehicle()->readControls().brakePressed);
    EXPECT_FALSE(vehicle()->readControls().gasPressed);
    EXPECT_EQ(vehicle()->readControls().tiltSensitivity, hud->getTiltSensitivity());

    holdGas();
    // The throttle is worked out while a frame runs, so one step has to pass between the touch and
    // the check.
    driver.step();
    EXPECT_TRUE(vehicle()->readControls().gasPressed);
    EXPECT_FALSE(vehicle()->readControls().brakePressed);
    EXPECT_GT(vehicle()->getThrottle(), 0);

    // A hard top impact crashes the vehicle in the next frame's step, which tells the HUD first.
    vehicle()->registerTopImpact(100);
    driver.step();
    EXPECT_TRUE(vehicle()->getIsCrashed());
    EXPECT_TRUE(hud->getIsPlayerCrashed());
    EXPECT_FALSE(vehicle()->readControls().gasPressed);
    EXPECT_EQ(vehicle()->getThrottle(), 0) << "the crash frame itself runs without the gas";
}

// The rows build on each other, because the zoom carries over from one to the next. It changes by
// 0.01 a frame: 50 fast frames give 0.5, the middle speed of 6000 holds it there, 200 very fast
// frames stop at 1, and 300 slow ones bring it back to 0.
TEST_F(RaceSceneTest, CameraZoomsOutWithSpeedAndStaysInItsBounds) {
    startRace();
    GamePlayScene* scene = CorvaneGameManager::sharedManager()->getGamePlayScenePtr();
    LevelDynamicObjects* objects = CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr();
    struct Case {
        const char* name;
        float speed;
        int frames;
        float zoom;
    };
    const Case cases[] = {{"fast", 9000, 50, 0.5f},
                          {"between", 6000, 50, 0.5f},
                          {"very fast", 9000, 200, 1.0f},
                          {"slow", 100, 300, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.frames; ++i) {
            objects->setCameraFocalPoint({1000, 2000});
            // The parts 0.6 and 0.8 make a vector whose length is exactly the row's speed, so the
            // zoom is seen to follow the whole speed and not just its horizontal part.
            objects->setCameraFocalVelocity({c.speed * 0.6f, c.speed * 0.8f});
            // Called directly and not through the driver, so the vehicle does not run and cannot
            // replace the focal point and velocity just set.
            scene->updateCamera(1.0f / 60);
        }
        EXPECT_NEAR(scene->getZoomFactor(), c.zoom, 1e-4f);
        EXPECT_GE(scene->getSmoothedEyeZ(), 2000 - 1);
        EXPECT_LE(scene->getSmoothedEyeZ(), 6000 + 1);
    }
    const engine::Camera* camera = CorvaneGameManager::sharedManager()->getLevelContainerPtr()->getCamera();
    EXPECT_EQ(camera->getCenter(), engine::Vec3(1000, 2000, -500));
    EXPECT_EQ(camera->getEye().x, 1000);
    EXPECT_EQ(camera->getEye().z, scene->getSmoothedEyeZ()) << "the camera looks straight at the track";
}

TEST_F(RaceSceneTest, AfterTheCrashTheCameraFollowsTheThrownBear) {
    startRace();
    // Only this kind of vehicle is known here to carry the bear, and the cast gives null for
    // another one, which ends the test before the bear is used.
    CharacterSnowmobile* snowmobile = dynamic_cast<CharacterSnowmobile*>(vehicle());
    ASSERT_NE(snowmobile, nullptr);
    CharacterRagdoll* bear = snowmobile->getBear();
    ASSERT_NE(bear, nullptr);
    // Parked out of the race's space, registered by its number, and without the camera.
    GamePlayScene* scene = CorvaneGameManager::sharedManager()->getGamePlayScenePtr();
    // While the bear is parked its bodies are outside the space, so they neither fall nor collide
    // beside the vehicle. The crash is what puts them in.
    EXPECT_TRUE(bear->getIsParked());
    EXPECT_FALSE(cpSpaceContainsBody(scene->getSpace(), bear->getBody(CharacterRagdoll::kTorso)));
    engine::Dictionary* objects = CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr()->getObjectsByName();
    // The number in the name comes from a static count of ragdolls, so the newest is the count
    // minus 1. A fixed number would tie the test to how many ragdolls were made before it.
    EXPECT_EQ(objects->objectForKey("ragDoll" + std::to_string(CharacterRagdoll::getRagdollCount() - 1)), bear);
    EXPECT_FALSE(bear->getHasCameraFocus());
    EXPECT_TRUE(vehicle()->getHasCameraFocus());

    holdGas();
    // Half a second of gas gets the vehicle moving before the impact, so the bear is thrown from a
    // running ride.
    driver.advance(30);
    vehicle()->registerTopImpact(100);
    driver.step();
    ASSERT_TRUE(vehicle()->getIsCrashed());
    EXPECT_TRUE(bear->getIsEjected());
    EXPECT_TRUE(cpSpaceContainsBody(scene->getSpace(), bear->getBody(CharacterRagdoll::kTorso)));

    // Each frame the camera looks where the vehicle's focus was left by the frame before: the torso.
    const engine::Camera* camera = CorvaneGameManager::sharedManager()->getLevelContainerPtr()->getCamera();
    for (int frame = 0; frame < 90; ++frame) {
        // Each turn runs two frames: the first leaves the torso's position as the focus, the
        // second must show the camera exactly there. Ninety turns are therefore 180 frames, or
        // three seconds. The values are compared exactly, because the camera takes the focus over
        // without smoothing.
        driver.step();
        const engine::Vec2 torso = bear->getFocusPosition();
        driver.step();
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_EQ(camera->getCenter().x, torso.x);
        ASSERT_EQ(camera->getCenter().y, torso.y);
    }
    const cpVect chassis = cpBodyGetPos(vehicle()->getChassisBody());
    const cpVect torso = cpBodyGetPos(bear->getBody(CharacterRagdoll::kTorso));
    EXPECT_GT(cpvdist(chassis, torso), 300) << "the bear left the vehicle behind or ahead";
    EXPECT_GE(bear->getPoseCounter(), 2) << "three seconds on, the race's scheduler has changed its pose";
}

// Calls the flight directly, without stepping the race. The lift has reached its full 1500 after
// 30 frames and must stay there for 2000 more, while the camera height comes within 200 units
// below the target and does not pass it, and the eye settles between 6000 and 6100.
TEST_F(RaceSceneTest, FinishFlightRisesToTheScoreboardAndSettles) {
    startRace();
    GamePlayScene* scene = CorvaneGameManager::sharedManager()->getGamePlayScenePtr();
    const float target = CorvaneGameManager::sharedManager()->getLevelVerticesPtr()->scoreBoardPoint.y + 1500;
    for (int i = 0; i < 30; ++i) scene->flyCameraAroundPlayer(1.0f / 60);
    EXPECT_EQ(scene->getFlightLift(), 1500);
    for (int i = 0; i < 2000; ++i) scene->flyCameraAroundPlayer(1.0f / 60);
    EXPECT_EQ(scene->getFlightLift(), 1500);
    EXPECT_GE(scene->getCameraEyeZ(), 6000);
    EXPECT_LE(scene->getCameraEyeZ(), 6100);
    EXPECT_LE(scene->getCameraY(), target);
    EXPECT_GE(scene->getCameraY(), target - 200);
}

// The back key works as a switch between pause and resume. During the pause frames still run, but
// the space is not stepped, so the chassis height is compared for exact equality.
TEST_F(RaceSceneTest, BackKeyPausesAndPausingStopsThePhysics) {
    GamePlayScene* scene = startRace();
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    driver.advance(60);
    scene->keyBackClicked();
    EXPECT_TRUE(hud->getIsGamePaused());
    EXPECT_FALSE(scene->getIsPhysicsRunning());
    const cpVect before = cpBodyGetPos(vehicle()->getChassisBody());
    // Taken after the pause began and compared before another frame runs after the resume, so it
    // covers just the 60 paused frames: they must not be fed into the running average.
    const float smoothed = scene->getSmoothedFrameTime();
    driver.advance(60);
    EXPECT_EQ(cpBodyGetPos(vehicle()->getChassisBody()).y, before.y) << "nothing moves while paused";
    scene->keyBackClicked();
    EXPECT_FALSE(hud->getIsGamePaused());
    EXPECT_TRUE(scene->getIsPhysicsRunning());
    EXPECT_EQ(scene->getSmoothedFrameTime(), smoothed) << "the pause does not disturb the smoothed time";
}

// Three presses of the back key are followed: the first pauses, the second only closes the
// popover, the third resumes. The options file is read before the popover opens and after it
// closes, and the bytes must be equal.
TEST_F(RaceSceneTest, BackKeyClosesTheOptionsPopoverWithoutSavingAndTheRaceStaysPaused) {
    // The slider pictures, so that a drag has something to move.
    const std::string art = dataFolder->path() + "/art/";
    ASSERT_EQ(::mkdir(art.c_str(), 0755), 0);
    for (const auto& [name, width, height] : {std::tuple<const char*, int, int>{"blankPanel.png", 240, 160},
                                              {"sliderBar.png", 480, 32},
                                              {"sliderCircle.png", 64, 64}}) {
        engine::PixelBuffer pixels;
        pixels.width = width;
        pixels.height = height;
        pixels.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
        ASSERT_TRUE(pixels.writePng(art + name));
    }
    // setSearchPaths replaces the whole list, so the fixture folder has to be named again beside
    // the new artwork folder. This must happen before the popover is built and looks for its
    // pictures.
    engine::FileUtils::getInstance()->setSearchPaths({std::string(WINTROVALE_FIXTURES) + "/e2e", art});

    // The effect gain is stored as 0.20 and later dragged above 0.99, so a save on closing would
    // change the file and be noticed. The file has to exist before the race loads.
    engine::Dictionary* options = engine::Dictionary::create();
    options->setObject(engine::String::create("0.20"), OptionsMenuPopoverLayer::kOptionsSoundEffectGain);
    options->setObject(engine::String::create("0.25"), OptionsMenuPopoverLayer::kOptionsMusicGain);
    options->setObject(engine::String::create("0.50"), OptionsMenuPopoverLayer::kOptionsTiltSensitivity);
    options->setObject(engine::String::create("0"), OptionsMenuPopoverLayer::kTouchControlEnabled);
    ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(options, OptionsMenuPopoverLayer::kOptionsFileName));

    GamePlayScene* scene = startRace();
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    HudLayer* hud = manager->getHudLayer();
    driver.advance(10);
    scene->keyBackClicked();
    ASSERT_TRUE(hud->getIsGamePaused());
    std::string before;
    ASSERT_TRUE(TestFiles::readFile(dataFolder->path() + "/" + OptionsMenuPopoverLayer::kOptionsFileName, before));

    hud->settingsCallback(nullptr);
    ASSERT_TRUE(manager->getIsOptionsPopoverShowing());
    auto* popover = dynamic_cast<OptionsMenuPopoverLayer*>(
        engine::Director::getInstance()->getRunningScene()->getChildByTag(CorvaneGameManager::kOptionsPopoverTag));
    ASSERT_NE(popover, nullptr);
    ASSERT_NE(popover->getEffectKnob(), nullptr);
    const engine::Vec2 knob = popover->getEffectKnob()->getPosition();
    // The first touch lands on the knob itself and the second, at the same height, one unit short
    // of the slider's right end.
    popover->updateSlidersWithTouchLocaiton(knob);
    popover->updateSlidersWithTouchLocaiton({popover->getSliderMaxX() - 1, knob.y});
    const float dragged = popover->getEffectGainValue();
    // Proves that the drag really changed the value; without it, an unchanged file would say
    // nothing about saving.
    EXPECT_GT(dragged, 0.99f);
    driver.advance(5);

    scene->keyBackClicked();
    EXPECT_FALSE(manager->getIsOptionsPopoverShowing());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildByTag(CorvaneGameManager::kOptionsPopoverTag),
              nullptr);
    EXPECT_TRUE(hud->getIsGamePaused()) << "the back key closed the popover and did not unpause";
    std::string after;
    ASSERT_TRUE(TestFiles::readFile(dataFolder->path() + "/" + OptionsMenuPopoverLayer::kOptionsFileName, after));
    EXPECT_EQ(after, before) << "closing by the back key saves nothing";

    scene->keyBackClicked();
    EXPECT_FALSE(hud->getIsGamePaused()) << "with the popover gone the back key pauses and resumes again";
}

// The manager's pointers to the HUD and the level are cleared during the call itself, before
// another frame. The frames at the end show that the emptied scene can still be stepped while it
// waits to be replaced.
TEST_F(RaceSceneTest, ExitSequenceReleasesTheRaceAndIgnoresTheBackKey) {
    GamePlayScene* scene = startRace();
    driver.advance(10);
    scene->beginExitingGamePlayScene();
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    EXPECT_EQ(manager->getHudLayer(), nullptr);
    EXPECT_EQ(manager->getLevelContainerPtr(), nullptr);
    EXPECT_EQ(manager->getLevelDynamicObjectPtr(), nullptr);
    EXPECT_EQ(manager->getLevelVerticesPtr(), nullptr);
    EXPECT_EQ(manager->getGamePlayScenePtr(), scene) << "the last race scene stays named";
    EXPECT_TRUE(scene->getIsExiting());
    scene->keyBackClicked();  // must not reach the released HUD
    driver.advance(5);
}

// Here the director drops the scene without beginExitingGamePlayScene, so the manager's pointers
// have to be cleared by the teardown itself. Unlike after a regular exit, the scene pointer is
// null as well, because the scene is gone.
TEST_F(RaceSceneTest, ARaceTornDownWithoutItsExitLeavesTheManagerNamingNothingOfIt) {
    startRace();
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    ASSERT_NE(manager->getHudLayer(), nullptr);
    engine::Director::getInstance()->reset();
    EXPECT_EQ(manager->getHudLayer(), nullptr);
    EXPECT_EQ(manager->getGamePlayScenePtr(), nullptr);
    manager->showContinueButtonIfPlayingGame();  // the ad-closed hook must not reach the freed HUD
}

namespace {

/// A mountain sheet of three 100 x 40 frames under the name the fixture area's race asks for.
void writeMountainSheet(const std::string& folder) {
    engine::PixelBuffer pixels;
    pixels.width = 128;
    pixels.height = 128;
    pixels.rgba.assign(static_cast<size_t>(pixels.width) * pixels.height * 4, 255);
    // A failed ASSERT leaves only this helper and not the test that called it. The caller notices
    // missing artwork by its own check that the first parallax sprite exists.
    ASSERT_TRUE(pixels.writePng(folder + "mountain1.png"));
    std::string frames;
    const char* names[] = {"front.png", "middle.png", "back.png"};
    for (int i = 0; i < 3; ++i) {
        // The frames lie under each other at y 0, 42 and 84, two pixels apart, and the last one
        // ends at 124, inside the sheet's 128.
        frames += std::string("<key>") + names[i] +
                  "</key><dict><key>x</key><integer>0</integer><key>y</key><integer>" + std::to_string(i * 42) +
                  "</integer><key>w</key><integer>100</integer><key>h</key><integer>40</integer></dict>";
    }
    ASSERT_TRUE(TestFiles::writeFile(folder + "mountain1.plist",
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                     "<key>frames</key><dict>" +
                                         frames +
                                         "</dict><key>metadata</key><dict><key>texture</key><string>mountain1.png"
                                         "</string><key>size</key><string>{128,128}</string></dict></dict></plist>"));
}

}  // namespace

TEST_F(RaceSceneTest, AResizeLaysTheRaceOutAgainWithoutRestartingIt) {
    // The caches would keep the test's sheet for the tests after it.
    struct ForgetArtwork {
        // Done in a destructor so that it also happens when an ASSERT leaves the test early. The
        // director is reset first, which lets go of the race and its sprites before the caches are
        // emptied.
        ~ForgetArtwork() {
            engine::Director::getInstance()->reset();
            engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
            engine::TextureCache::getInstance()->removeAllTextures();
        }
    } forgetArtwork;
    writeMountainSheet(dataFolder->path() + "/");
    // Adds to the search paths instead of replacing them, so the fixture track is still found. The
    // sheet has to be written and reachable before startRace loads the mountains.
    engine::FileUtils::getInstance()->addSearchPath(dataFolder->path());
    engine::GLView view(engine::Size(1280, 720));
    engine::Director::getInstance()->setOpenGLView(&view);
    GamePlayScene* race = startRace();
    ASSERT_NE(race, nullptr);
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    HudLayer* hud = manager->getHudLayer();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(race->getParallaxSprite(0, false), nullptr) << "the mountain sheet was found";
    driver.advance(60);
    // Noted so that the end can tell whether resizing ran frames of its own.
    const unsigned frames = engine::Director::getInstance()->getTotalFrames();

    // The control button side: min(0.2 x H, 200), and a quarter of a narrow window's width.
    const struct {
        engine::Size size;
        float buttonSize;
    } rows[] = {{{1100, 450}, 90}, {{400, 700}, 100}, {{800, 600}, 120}, {{1920, 1080}, 200}};
    // Worked through: 0.2 * 450 = 90; 0.2 * 700 = 140, but a quarter of 400 is 100; 0.2 * 600 =
    // 120; 0.2 * 1080 = 216, capped at 200.
    for (const auto& row : rows) {
        const engine::Size size = row.size;
        SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" +
                     std::to_string(static_cast<int>(size.height)));
        // No frame runs between this reading and the check after the resize, so the counter may
        // not move at all. A scene built anew would start it over.
        const int light = hud->getStartLightCounter();
        engine::Director::getInstance()->setFrameSize(size);
        EXPECT_EQ(manager->getGamePlayScenePtr(), race) << "the same race goes on";
        EXPECT_EQ(manager->getHudLayer(), hud);
        EXPECT_EQ(hud->getStartLightCounter(), light) << "the countdown goes on where it was";
        EXPECT_EQ(race->getContentSize(), size);
        EXPECT_FLOAT_EQ(hud->getControlButtonSize(), row.buttonSize);
        for (int layer = 0; layer < 3; ++layer) {
            SCOPED_TRACE(layer);
            engine::Sprite* main = race->getParallaxSprite(layer, false);
            engine::Sprite* mirror = race->getParallaxSprite(layer, true);
            ASSERT_TRUE(main && mirror);
            // An area outside the three keeps the picture one screen wide; the fixture's script
            // leaves the heights at 0 and the vertical scales at 1.
            const float width = size.width;
            // The artwork is 100 by 40, so at 1100 x 450 the scales are 11 across and 11.25 up.
            // Both sprites of a pair need the same scale or the seam between them would show.
            EXPECT_FLOAT_EQ(main->getScaleX(), width / 100);
            EXPECT_FLOAT_EQ(mirror->getScaleX(), width / 100);
            EXPECT_FLOAT_EQ(main->getScaleY(), size.height / 40);
            EXPECT_FLOAT_EQ(mirror->getScaleY(), size.height / 40);
            EXPECT_FLOAT_EQ(main->getPositionY(), 0);
            // Scrolling may have swapped the two, so they are sorted by position before the seam
            // is measured.
            const float left = std::min(main->getPositionX(), mirror->getPositionX());
            const float right = std::max(main->getPositionX(), mirror->getPositionX());
            EXPECT_NEAR(right - left, width - 1, 1e-2f) << "edge to edge, one unit of overlap";
            // Covering the screen, give or take the unit of overlap the scrolling allows.
            EXPECT_LE(left, 1.0f);
            EXPECT_GE(left, -width);
            EXPECT_GE(right + width, width - 1);
        }
        driver.advance(10);
    }
    // Four sizes with ten frames each make 40. A higher count would mean that a resize had stepped
    // the race by itself.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), frames + 40);
    driver.runUntil([hud] { return hud->getIsRaceStarted(); }, 600);
    EXPECT_TRUE(hud->getIsRaceStarted()) << "the countdown ran on to the start";
    // The view is a local object that ends with this test, before TearDown touches the director
    // again, so the director has to forget it here.
    engine::Director::getInstance()->setOpenGLView(nullptr);
}

TEST_F(RaceSceneTest, TheFirstFrameSeesTheVehicleWhereTheNextFramesSeeIt) {
    // Does by hand what startRace does, but leaves out the driver's step, so that the state
    // checked below is the one the first frame is drawn from.
    engine::Director::getInstance()->runWithScene(GamePlayScene::scene());
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    LevelContainer* container = manager->getLevelContainerPtr();
    HudLayer* hud = manager->getHudLayer();
    ASSERT_TRUE(container && hud && vehicle());
    // Loaded, not yet drawn: the first frame comes before the scene's first update.
    const cpVect chassis = cpBodyGetPos(vehicle()->getChassisBody());
    const float startY = manager->getLevelVerticesPtr()->vehicleStartPoint.y;
    // Makes sure the vehicle is still up in the air, about 1000 units over the start point. A
    // camera that began at the start point instead would then fail the checks that follow.
    ASSERT_GT(chassis.y, startY + 900) << "the vehicle starts high above the start point";
    engine::Camera* camera = container->getCamera();
    ASSERT_TRUE(camera->isDirty()) << "the first frame is seen through the race camera";
    EXPECT_FLOAT_EQ(camera->getCenter().x, static_cast<float>(chassis.x));
    EXPECT_FLOAT_EQ(camera->getCenter().y, static_cast<float>(chassis.y));
    EXPECT_FLOAT_EQ(camera->getEye().z, 5000) << "the zoom comes in from 5000";
    EXPECT_EQ(vehicle()->getFocusPosition(),
              engine::Vec2(static_cast<float>(chassis.x), static_cast<float>(chassis.y)));
    ASSERT_NE(hud->getMinimap(), nullptr);
    const unsigned minimapVertices = hud->getMinimap()->getLineNode()->getVertexCount();
    EXPECT_GT(minimapVertices, 0u) << "the minimap shows the track from the first frame";

    // A copy, since the camera object itself goes on changing in the frames that follow.
    const engine::Vec3 firstCentre = camera->getCenter();
    driver.advance(5);
    // A moment later the camera has followed the falling vehicle a little way and zoomed in a little:
    // no jump from somewhere else.
    EXPECT_NEAR(camera->getCenter().x, firstCentre.x, 5);
    EXPECT_NEAR(camera->getCenter().y, firstCentre.y, 200);
    // The centre must have gone down, which shows that the camera follows the fall, but by less
    // than 200 units, which rules out a jump.
    EXPECT_LT(camera->getCenter().y, firstCentre.y);
    EXPECT_GT(camera->getEye().z, 3500);
    // The same vertex count after five frames shows that the track's line is not drawn a second
    // time on top of the first.
    EXPECT_EQ(hud->getMinimap()->getLineNode()->getVertexCount(), minimapVertices);
}
