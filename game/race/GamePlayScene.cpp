/*
 * Loads one race and drives it frame by frame until the player leaves. init() reads the level
 * script, then builds the physics space, the level container, the HUD and the mountains in that
 * order; the mountains take their look from the container. updateGame() steps the space first, and
 * the finish check, camera, vehicle graphics, HUD and parallax follow from the new positions.
 * beginExitingGamePlayScene() lets go of the container and the HUD, while the space and its
 * registered shapes last until the destructor.
 */
#include "game/race/GamePlayScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelVertices.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelContainer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/selection/RaceSelection.h"
#include "game/services/CorvaneAdManager.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterVehicle.h"

namespace {

constexpr int kSubSteps = 15;
constexpr int kSolverIterations = 15;
constexpr double kGravityY = -28500;
constexpr double kDamping = 0.999;
// The cap applies before the speed-up and takes effect once the smoothed frame time passes 1.5 s
// (15 * 0.1), so a sub-step advances 0.11 s at most.
constexpr double kMaxSubStep = 0.1;
constexpr double kSimulationSpeedUp = 1.1;
// Higher than the mountains' order (-10000), so the track is drawn over them; updateTrackCover()
// gives up if that order is reversed.
constexpr int kLevelContainerZOrder = -100;

}  // namespace

engine::Scene* GamePlayScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    GamePlayScene* layer = GamePlayScene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

std::vector<std::string> GamePlayScene::largeArtworkForRace(float contentScaleFactor) {
    // Takes the mountain texture's name from the same function as createBackgroundParallax(), so
    // what is decoded early is what the race later asks for.
    return {LevelContainer::vehicleSheetTexture(contentScaleFactor),
            parallaxSheetTexture(RaceSelection::getTerrainNumber())};
}

GamePlayScene* GamePlayScene::create() { return engine::createAutoreleased<GamePlayScene>(); }

bool GamePlayScene::init() {
    if (!Layer::init()) return false;
    for (int i = 0; i < 3; ++i) parallaxSprites[i] = parallaxMirrorSprites[i] = nullptr;
    engine::Director::getInstance()->setDepthTest(false);
    initLevel();
    // Registered after initLevel(), so a size change finds the layer already built.
    engine::NotificationCenter::getInstance()->addObserver(this, &GamePlayScene::visibleSizeChanged,
                                                           engine::kEventVisibleSizeChanged);
    return true;
}

GamePlayScene::~GamePlayScene() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    if (CorvaneGameManager* manager = CorvaneGameManager::existingManager()) manager->forgetGamePlayScene(this);
    // The space goes before the children: characters free their own bodies and shapes without
    // touching it.
    if (space) {
        // A shape has to leave the space before it is freed, and both happen while the space still
        // exists. Whoever registered a shape must not free it as well.
        for (cpShape* shape : registeredShapes) {
            cpSpaceRemoveShape(space, shape);
            cpShapeFree(shape);
        }
        registeredShapes.clear();
        cpSpaceFree(space);
        space = nullptr;
    }
}

void GamePlayScene::initLevel() {
    smoothedFrameTime = 0.025f;
    zoomFactor = 0;
    smoothedEyeZ = 5000;
    flightLift = 0;
    // Stays false during the whole build, so the parallax set up on the way moves by zero;
    // finishLoadingScene() turns it on near its end.
    isPhysicsRunning = false;
    isExiting = false;
    hasPassedFinishLine = false;
    // Hidden until the entry transition has finished.
    setVisible(false);

    char name[32];
    // Terrain 2, level 7 asks for "2_7". Two 32-bit numbers, the separator and the terminator need
    // at most 22 characters.
    std::snprintf(name, sizeof name, "%u_%u", RaceSelection::getTerrainNumber(), RaceSelection::getLevelNumber());
    std::string problem;
    if (!LevelBuilder::readScriptResource(name, levelScriptText, problem)) {
        if (problem.empty()) {
            engine::log("GamePlayScene: no level script \"%s\"; the track is the start and finish platforms only",
                        name);
        } else {
            engine::log(
                "GamePlayScene: refusing level script \"%s\": %s; the track is the start and finish "
                "platforms only",
                name, problem.c_str());
        }
        // Drops whatever a failed read left behind, so the container gets an empty script and not
        // part of one.
        levelScriptText.clear();
    }
    finishLoadingScene();
}

cpSpace* GamePlayScene::newRaceSpace() {
    cpSpace* raceSpace = cpSpaceNewQuietly();
    cpSpaceSetIterations(raceSpace, kSolverIterations);
    cpSpaceSetGravity(raceSpace, cpv(0, kGravityY));
    cpSpaceSetDamping(raceSpace, kDamping);
    // With an infinite threshold no body falls asleep, so resting bodies are simulated in each
    // step too.
    cpSpaceSetSleepTimeThreshold(raceSpace, INFINITY);
    return raceSpace;
}

void GamePlayScene::initChipmunk() { space = newRaceSpace(); }

// The order matters. The space must exist before level loading can register shapes in it, and the
// manager knows this scene before the level is read. The vehicle is placed before
// lookAtFocalPoint() reads the focus it sets, and the container exists before the parallax asks
// for its settings. Updates are scheduled last, when there is something to update.
void GamePlayScene::finishLoadingScene() {
    initChipmunk();
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    manager->createLevelContainer();
    manager->setGamePlayScenePtr(this);
    if (LevelContainer* container = manager->getLevelContainerPtr()) {
        addChild(container, kLevelContainerZOrder);
        container->loadLevelForGamePlay(levelScriptText);
    }
    showVehicleBeforeTheFirstStep();
    manager->createHud();
    createBackgroundParallax();
    lookAtFocalPoint();
    CorvaneAdManager::getInstance()->setBannerAdHidden(true);
    isPhysicsRunning = true;
    schedule(&GamePlayScene::updateGame, 0);
}

void GamePlayScene::visibleSizeChanged(engine::Ref*) { layOutBackgroundParallax(); }

void GamePlayScene::showVehicleBeforeTheFirstStep() {
    // The first frame is drawn before the first update: the vehicle, the minimap and the camera
    // must already see the vehicle where it is, not at the world's origin or the start point.
    LevelDynamicObjects* dynamicObjects = CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr();
    CharacterVehicle* vehicle = dynamicObjects ? dynamicObjects->getPlayerVehicle() : nullptr;
    if (!vehicle) return;
    vehicle->placeSpritesOnBodies();
    if (vehicle->getHasCameraFocus())
        dynamicObjects->setCameraFocus(vehicle->getFocusPosition(), vehicle->getFocusVelocity());
}

// Needs the space, so it works only after initChipmunk(). Register a shape once: a second entry
// would be removed and freed again by the destructor.
void GamePlayScene::chipmunkAddShape(cpShape* shape) {
    cpSpaceAddShape(space, shape);
    registeredShapes.push_back(shape);
}

float GamePlayScene::smoothFrameTime(float smoothed, float dt) {
    // A clock fault must not put anything undefined into the physics.
    const double frameTime = std::isfinite(dt) && dt >= 0 ? dt : smoothed;
    // From 0.025 s, one slow frame of 0.125 s gives 0.00125 + 0.02475 = 0.026 s, so a hitch barely
    // changes the physics step.
    return static_cast<float>(0.01 * frameTime + 0.99 * smoothed);
}

double GamePlayScene::physicsSubStep(float smoothed) {
    // At 0.025 s smoothed, a sub-step is 0.025 / 15 * 1.1, about 0.00183 s, and the 15 of them
    // move the world on by 0.0275 s.
    return std::min(static_cast<double>(smoothed) / kSubSteps, kMaxSubStep) * kSimulationSpeedUp;
}

void GamePlayScene::updateGame(float dt) {
    // Runs before the pause check, so the average keeps following the clock while the physics
    // stands still.
    smoothedFrameTime = smoothFrameTime(smoothedFrameTime, dt);
    if (!isPhysicsRunning) return;

    const double step = physicsSubStep(smoothedFrameTime);
    for (int i = 0; i < kSubSteps; ++i) cpSpaceStep(space, step);

    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    LevelDynamicObjects* dynamicObjects = manager->getLevelDynamicObjectPtr();
    CharacterVehicle* vehicle = dynamicObjects ? dynamicObjects->getPlayerVehicle() : nullptr;
    LevelVertices* vertices = manager->getLevelVerticesPtr();
    HudLayer* hud = manager->getHudLayer();

    // The flag makes this happen once per race. A crashed vehicle that slides over the line does
    // not finish.
    if (!hasPassedFinishLine && vehicle && vertices && !vehicle->getIsCrashed() &&
        vehicle->getFocusPosition().x >= vertices->vehicleFinishPoint.x) {
        hasPassedFinishLine = true;
        if (hud) hud->finishedRace();
        vehicle->getReadyToStopGhostRecorder();
        vehicle->setHasCameraFocus(false);
        if (LevelContainer* container = manager->getLevelContainerPtr()) {
            // The flight starts from where the camera looks now, so the switch from following to
            // flying does not jump.
            const engine::Vec3 centre = container->getCamera()->getCenter();
            flightCentre[0] = centre.x;
            flightCentre[1] = centre.y;
            flightCentre[2] = centre.z;
        }
    }

    if (hasPassedFinishLine) {
        flyCameraAroundPlayer(dt);
    } else {
        updateCamera(dt);
    }
    if (vehicle) {
        // The vehicle reads its pedals during its step: it gets the HUD's as they are now, after the
        // finish may have put the brake on.
        copyHudPedals(hud, vehicle);
        vehicle->updateCharacterGraphics();
    }
    if (hud) hud->updateHud(dt);
    if (vehicle) vehicle->updateComputerVehicles(dt);
    // The mountains stand still after the finish, whatever the vehicle does.
    if (!hasPassedFinishLine) updateParallaxNode();
    // Comes last because it projects the track through the camera as this frame has placed it.
    updateTrackCover();
}

void GamePlayScene::copyHudPedals(const HudLayer* hud, CharacterVehicle* vehicle) {
    if (!vehicle) return;
    CharacterVehicle::Controls controls;
    if (hud) {
        controls.gasPressed = hud->getIsGasPressed();
        controls.brakePressed = hud->getIsBrakePressed();
        controls.balance = hud->getBalanceInput();
        controls.tiltSensitivity = hud->getTiltSensitivity();
    }
    vehicle->setControls(controls);
}

// Everything that still needs the vehicle or the HUD is done before either is let go: the engine
// sound stops before the sound buffers are released, and the run is saved while the HUD can still
// tell whether the race was finished.
void GamePlayScene::beginExitingGamePlayScene() {
    isPhysicsRunning = false;
    isExiting = true;
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    LevelDynamicObjects* dynamicObjects = manager->getLevelDynamicObjectPtr();
    CharacterVehicle* vehicle = dynamicObjects ? dynamicObjects->getPlayerVehicle() : nullptr;
    if (vehicle) vehicle->stopVehicleEngineSound();
    if (CorvaneGameAudio* audio = manager->getGameAudioPtr()) audio->releaseAllSoundBuffers();
    HudLayer* hud = manager->getHudLayer();
    if (vehicle && hud && hud->getIsRaceFinished()) vehicle->saveVehicleCoordsToComputerRacer();
    if (dynamicObjects) dynamicObjects->setPlayerVehicle(nullptr);
    // Stops updateGame() before the HUD and the container are destroyed.
    unscheduleAllSelectors();
    manager->destroyHud();
    manager->destroyLevelContainer();
    if (CorvaneGameAudio* audio = manager->getGameAudioPtr()) audio->pauseGameSong();
}

void GamePlayScene::onEnter() {
    Layer::onEnter();
    setKeypadEnabled(true);
    // Repeated from init() because the director's setting is shared and may have changed before
    // this scene enters; updateTrackCover() does nothing while the depth test is on.
    engine::Director::getInstance()->setDepthTest(false);
}

void GamePlayScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (CorvaneGameAudio* audio = CorvaneGameManager::sharedManager()->getGameAudioPtr()) audio->playNextGameSong();
    setVisible(true);
}

void GamePlayScene::onExit() {
    setKeypadEnabled(false);
    Layer::onExit();
}

void GamePlayScene::keyBackClicked() {
    // Once leaving has begun the HUD may be gone, so the key is ignored.
    if (isExiting) return;
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    // An open options popover takes the back key: it closes without saving, and the pause stays.
    if (manager->getIsOptionsPopoverShowing()) {
        manager->showOptionsPopoverInActiveScene(false);
        return;
    }
    if (HudLayer* hud = manager->getHudLayer()) hud->setGamePaused(!hud->getIsGamePaused());
}
