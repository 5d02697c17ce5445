#pragma once

#include <chipmunk/chipmunk.h>

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace engine
class CharacterVehicle;
class HudLayer;

/// The layer that runs one race: it reads the selected track's level script, owns the physics space,
/// has the game manager build the level container and the HUD, draws the parallax mountains and
/// steps everything once per frame. A new race always gets a new scene.
class GamePlayScene : public engine::Layer {
public:
    /// A new scene holding a new race layer; building it loads the whole race.
    static engine::Scene* scene();
    /// The mountain sheet's texture for a terrain ("mountain1.png" for terrains without one of their own).
    static const char* parallaxSheetTexture(unsigned terrain);
    /// The large images the race of the current selection loads at content scale
    /// `contentScaleFactor` (the vehicle sheet and the mountains): what is worth decoding early.
    static std::vector<std::string> largeArtworkForRace(float contentScaleFactor);
    static GamePlayScene* create();
    bool init() override;
    ~GamePlayScene() override;

    /// Adds the shape to the space and keeps it, so the scene frees it with the space.
    void chipmunkAddShape(cpShape* shape);
    cpSpace* getSpace() const { return space; }

    /// Stops the race and releases its parts; the caller then replaces the running scene.
    void beginExitingGamePlayScene();

    bool getIsPhysicsRunning() const { return isPhysicsRunning; }
    void setIsPhysicsRunning(bool running) { isPhysicsRunning = running; }
    bool getIsExiting() const { return isExiting; }
    bool getHasPassedFinishLine() const { return hasPassedFinishLine; }
    /// Seconds, the exponentially smoothed frame time the physics steps with.
    float getSmoothedFrameTime() const { return smoothedFrameTime; }

    /// The per-frame update: physics, finish, camera, vehicle, HUD, computer racers, parallax.
    void updateGame(float dt);
    /// Copies the HUD's pedals (gas, brake, balance, tilt sensitivity) into the vehicle's controls;
    /// without a HUD, those of a player who touches nothing. The vehicle never reads the HUD itself.
    static void copyHudPedals(const HudLayer* hud, CharacterVehicle* vehicle);

    /// The new smoothed frame time after a frame of `dt` seconds: the frame counts one hundredth.
    /// A frame time that is not a finite, non-negative number leaves it as it was.
    /// A new space set up as the race runs it (15 iterations, gravity (0, -28500), damping 0.999, no
    /// sleeping), for the race and for whatever tests and measures its physics.
    static cpSpace* newRaceSpace();
    static float smoothFrameTime(float smoothed, float dt);
    /// Seconds each of the 15 physics sub-steps of a frame advances: a fifteenth of the smoothed
    /// frame time, at most 0.1 s, times 1.1 (the world runs a tenth faster than the clock).
    static double physicsSubStep(float smoothedFrameTime);
    /// One parallax layer's step: the pair moves by `dx` (left for a positive dx) and the sprite
    /// that has left the screen jumps to the other end, one unit of overlap between the two.
    static void updateParallaxPair(engine::Sprite* a, engine::Sprite* b, float dx, float y);

    /// The camera's step before the finish (follows the focal point, zooms with its speed) and after
    /// it (flies up to the scoreboard). Each is one frame's worth, whatever dt.
    void updateCamera(float dt);
    void flyCameraAroundPlayer(float dt);
    /// Puts the camera on the focal point at the smoothed eye distance, without zooming: the end of
    /// each camera step, and once when the race is loaded, so the first frame (drawn before the
    /// first update) already looks where the race starts.
    void lookAtFocalPoint();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyBackClicked() override;

    // --- camera (read by tests and the scoreboard) -----------------------------------------------
    float getZoomFactor() const { return zoomFactor; }
    float getSmoothedEyeZ() const { return smoothedEyeZ; }
    float getCameraY() const { return cameraY; }
    float getCameraEyeZ() const { return cameraEyeZ; }
    float getFlightLift() const { return flightLift; }
    const float* getFlightCentre() const { return flightCentre; }
    engine::Sprite* getParallaxSprite(int layer, bool mirror) const {
        return mirror ? parallaxMirrorSprites[layer] : parallaxSprites[layer];
    }

private:
    /// Tells the mountains how far up the screen the track's bands hide them this frame.
    void updateTrackCover();
    void initChipmunk();
    void initLevel();
    void finishLoadingScene();
    void showVehicleBeforeTheFirstStep();

    void createBackgroundParallax();
    /// Sizes and places the mountain layers for the visible size: at creation and on every change.
    void layOutBackgroundParallax();
    void visibleSizeChanged(engine::Ref*);
    void updateParallaxNode();

    cpSpace* space = nullptr;
    std::vector<cpShape*> registeredShapes;
    std::string levelScriptText;

    // Parallax background: front, middle and back layers, each a sprite and its mirror image (the
    // sprites belong to the batch node).
    engine::RefPtr<engine::SpriteBatchNode> parallaxBatchNode;
    engine::Sprite* parallaxSprites[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* parallaxMirrorSprites[3] = {nullptr, nullptr, nullptr};
    float parallaxLayerY[3] = {0, 0, 0};
    float parallaxLayerSpeedFactor[3] = {0, 0, 0};

    // Race camera.
    float zoomFactor = 0;
    float smoothedEyeZ = 5000;
    float cameraX = 0;
    float cameraY = 0;
    float cameraEyeZ = 0;
    float flightCentre[3] = {0, 0, 0};
    float flightLift = 0;

    bool isExiting = false;
    bool isPhysicsRunning = false;
    float smoothedFrameTime = 0.025f;
    bool hasPassedFinishLine = false;
};
