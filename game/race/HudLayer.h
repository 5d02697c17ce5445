#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/contract/GameServiceIds.h"
#include "game/selection/RaceSelection.h"

namespace engine {
class Dictionary;
class LabelAtlas;
class LabelBMFont;
class Menu;
class MenuItem;
class Ref;
class Sprite;
class Touch;
}  // namespace engine
class CorvaneSoundMenuItemImage;
class GamePlayScene;
class RaceTrackGPSMapLayer;
class CharacterVehicle;
class LevelStaticObjects;

/// The race HUD, drawn over the race at z-order 500. It is the player's input device (gas, brake
/// and balance from touches or tilt, which the race hands to the vehicle every frame) and runs the
/// race flow: the start-light countdown, the race clock, finish, crash, pause and the race menu, and
/// the level-progress file that unlocks tracks.
class HudLayer : public engine::Layer {
public:
    static HudLayer* create();
    bool init() override;
    ~HudLayer() override;

    // --- what the race hands the vehicle each frame ---------------------------------------------
    bool getIsGasPressed() const { return isGasPressed; }
    bool getIsBrakePressed() const { return isBrakePressed; }
    /// Tilt mode: the filtered accelerometer x; touch mode: +1 lean forward, -1 lean back, 0 neither.
    float getBalanceInput() const { return balanceInput; }
    /// From the options, 0 to 1; 0.5 without an options file.
    float getTiltSensitivity() const { return tiltSensitivity; }
    /// The control buttons' touch areas in screen points (the desktop maps keys to their centres).
    const engine::Rect& getGasRect() const { return gasRect; }
    const engine::Rect& getBrakeRect() const { return brakeRect; }
    const engine::Rect& getLeanForwardRect() const { return leanForwardRect; }
    const engine::Rect& getLeanBackRect() const { return leanBackRect; }

    // --- race flow ----------------------------------------------------------------------------
    bool getIsGamePaused() const { return isGamePaused; }
    bool getIsRaceStarted() const { return isRaceStarted; }
    bool getIsPlayerCrashed() const { return isPlayerCrashed; }
    bool getIsRaceFinished() const { return isRaceFinished; }
    /// Started and not finished.
    bool getIsRaceActive() const { return isRaceStarted && !isRaceFinished; }
    /// Seconds on the race clock.
    float getRaceDuration() const { return raceDuration; }
    /// The finish time; 3000 until the finish.
    float getPlayerRaceDuration() const { return playerRaceDuration; }

    /// Called by the race scene each frame with the raw frame time.
    void updateHud(float dt);
    /// The race scene saw the vehicle cross the finish line.
    void finishedRace();
    /// The vehicle crashed.
    void playerCrashed();
    void setGamePaused(bool paused);
    /// Shows the race menu after a finish (the host calls this through the manager after an ad).
    void showContiueMenu();

    // --- files and keys -------------------------------------------------------------------------
    /// The player's options in the writable folder.
    static constexpr const char* kOptionsFileName = "optionsConfig.plist";
    static constexpr const char* kOptionsTiltSensitivity = "kOptionsTiltSensitivity";
    static constexpr const char* kTouchControlEnabled = "kTouchControlEnabled";
    /// The level-progress file in the writable folder; the track selection reads it.
    static constexpr const char* kLevelProgressSavePlistName = RaceSelection::kLevelProgressSavePlistName;
    static constexpr const char* kLevelProgressRaceCountKey = "kLevelProgressRaceCountKey";
    /// Tilt sensitivity and touch balance without an options file.
    static constexpr float kDefaultTiltSensitivity = 0.5f;
    static constexpr int kDefaultTouchBalanceEnabled = 1;

    // --- game-services achievements -------------------------------------------------------------
    /// Finishing the tenth track of terrain 0, 1 or 2.
    static constexpr const char* const (&kAreaCompleteAchievementIds)[3] =
        contract::gameServiceIds::kAreaCompleteAchievementIds;
    /// The first counted race, and again with every tenth.
    static constexpr const char* kFirstRaceAchievementId = contract::gameServiceIds::kFirstRaceAchievementId;
    static constexpr const char* kTenRacesAchievementId = contract::gameServiceIds::kTenRacesAchievementId;
    static constexpr const char* kHundredRacesAchievementId = contract::gameServiceIds::kHundredRacesAchievementId;

    /// An achievement to post: its id and the text that goes with it (" " or "").
    struct AchievementPost {
        std::string id;
        std::string text;
        bool operator==(const AchievementPost& other) const { return id == other.id && text == other.text; }
    };

    // --- level progress (shared with tests and the track selection) -----------------------------
    /// "kLevelProgressUnlockedLevel%d_%d": present when track `track` of terrain `terrain` is open.
    static std::string levelUnlockKey(unsigned terrain, unsigned track);
    /// Records a finished race of (terrain, track) in `progress`: the next track is unlocked and,
    /// when signed in, the race is counted. Returns the achievements earned, in posting order (the
    /// area achievement first). `progress` must not be null.
    static std::vector<AchievementPost> recordFinishedRace(engine::Dictionary* progress, unsigned terrain,
                                                           unsigned track, bool signedIn);
    /// The (terrain, track) that the continue button starts after (terrain, track).
    static std::pair<unsigned, unsigned> nextTrackAfter(unsigned terrain, unsigned track);

    // --- controls -------------------------------------------------------------------------------
    /// Reads the options again and lays out the touch areas; at creation and on every unpause.
    void updateUserControls();
    /// Shows the pedals and, in tilt mode, the tilt hint until the next touch.
    void setBalanceControlsToTilt(bool tilt);
    /// Fades the tilt hint out over 0.35 s.
    void fadeOutTouchControls();
    /// 1: balance by the lean buttons; 0: by tilting.
    int getTouchBalanceEnabled() const { return touchBalanceEnabled; }
    bool getIsTiltHintShowing() const { return isTiltHintShowing; }
    /// Side of a control button and its touch area: min(0.2 x visible height, 200) points, and at
    /// most a quarter of the visible width.
    float getControlButtonSize() const { return controlButtonSize; }
    static float controlButtonSizeFor(const engine::Size& visible);

    /// The control buttons' opacity, and theirs while a finger (or a key, or a pad's button) is on them.
    static constexpr uint8_t kControlOpacity = 100;
    static constexpr uint8_t kHeldControlOpacity = 255;

    void didAccelerate(const engine::Acceleration& acceleration) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // --- countdown, clock and race menu ---------------------------------------------------------
    /// Seconds between the start lights.
    static constexpr float kStartLightInterval = 0.4f;
    /// Seconds from the finish to the race menu (or an interstitial ad).
    static constexpr float kRaceMenuDelay = 2.0f;
    /// The finish time until the player finishes.
    static constexpr float kNoFinishTime = 3000.0f;

    void startRaceCountdown();
    /// On stage: the lamps show the countdown's first light from the first frame on.
    void onEnter() override;
    /// One start light: 5, 4, 3, 2, then 1, which starts the race.
    void updateRaceStartCountdown(float dt);
    void startRaceTimer();
    void updateRaceTimer(float dt);
    /// The light the next countdown tick shows (5 down to 1; 0 once the race has started).
    int getStartLightCounter() const { return startLightCounter; }
    bool getIsRaceTimerRunning() const { return isRaceTimerRunning; }
    bool getIsScoreBoardUpdated() const { return isScoreBoardUpdated; }
    bool getIsPlayerStatsUpdated() const { return isPlayerStatsUpdated; }

    void pauseGameCallback(engine::Ref* sender);
    /// Resumes a paused race; after a finish it starts the next track.
    void continueCallback(engine::Ref* sender);
    void redoCallback(engine::Ref* sender);
    void settingsCallback(engine::Ref* sender);
    void mainMenuCallback(engine::Ref* sender);
    /// 2 s after the finish: an interstitial ad when one is ready, otherwise the race menu.
    void showContiueMenuOrInterstitialIfReady(float dt);
    /// Fills the finish-line scoreboard with the player's result, once.
    void updateRaceScoreBoard();
    /// Posts the race time and achievements and writes the level progress, once per race.
    void updatePlayerStats();

    // --- layout -------------------------------------------------------------------------------
    /// Places and scales every part of the HUD for the current visible size: once at creation, and
    /// again whenever the visible size changes, so a resized window keeps the race as it is.
    void layOutHud();
    void createRaceStopwatch();
    /// Null when its artwork is missing (the HUD then goes without it).
    engine::LabelAtlas* getRaceStopwatch() const { return raceStopwatch; }
    /// The title's white face and its black shadow; null when the font is missing.
    engine::LabelBMFont* getTitleLabel() const { return titleLabel; }
    engine::LabelBMFont* getTitleShadowLabel() const { return titleShadowLabel; }
    /// The menu items always exist; without their artwork they have no images.
    CorvaneSoundMenuItemImage* getPauseButton() const { return pauseButton; }
    CorvaneSoundMenuItemImage* getContinueButton() const { return continueButton; }
    CorvaneSoundMenuItemImage* getSettingsButton() const { return settingsButton; }
    CorvaneSoundMenuItemImage* getRedoButton() const { return redoButton; }
    CorvaneSoundMenuItemImage* getMainMenuButton() const { return mainMenuButton; }
    engine::Menu* getPauseMenu() const { return pauseMenu; }
    engine::Menu* getRaceMenu() const { return raceMenu; }
    /// The control sprites and the tilt hint; null when their artwork is missing.
    engine::Sprite* getGasButtonSprite() const { return gasButtonSprite.get(); }
    engine::Sprite* getBrakeButtonSprite() const { return brakeButtonSprite.get(); }
    engine::Sprite* getLeanForwardButtonSprite() const { return leanForwardButtonSprite.get(); }
    engine::Sprite* getLeanBackButtonSprite() const { return leanBackButtonSprite.get(); }
    engine::Sprite* getTiltHintSprite() const { return tiltHintSprite.get(); }
    /// Null when it could not be made.
    RaceTrackGPSMapLayer* getMinimap() const { return minimap; }

private:
    // Layout (HudLayer.cpp): each part is made once and laid out by its layOut function.
    void readVisibleSize();
    void visibleSizeChanged(engine::Ref*);
    void createTitle();
    void layOutTitle();
    void createPauseButton();
    void layOutPauseButton();
    void createRaceMenu();
    void layOutRaceMenu();
    void createControlSprites();
    void layOutControlSprites();
    void layOutRaceStopwatch();
    void layOutMinimap();
    CorvaneSoundMenuItemImage* createRaceMenuButton(const char* icon, void (HudLayer::*callback)(engine::Ref*),
                                                    float iconRotation = 0);
    engine::Sprite* spriteFromFrame(const char* frameName);
    engine::Sprite* spriteFromImage(const char* imageName);
    void setRaceMenuVisible(bool continueVisible, bool othersVisible);

    // Controls (HudLayerControls.cpp).
    void readOptions();
    /// The four touch areas for the current visible size (the lean areas in touch mode only).
    void layOutControlAreas();
    void applyRaceStateOverride();
    bool isInLeanArea(const engine::Vec2& location) const;
    enum class Pedal { Gas, Brake };
    /// Presses one pedal (letting go of the other) for the finger with `touchId`.
    void pressPedal(Pedal pedal, int touchId);
    /// Draws each control button held while a finger is on it.
    void showHeldButtons();

    // The race scene and vehicle this HUD belongs to; null in a HUD without a race (tests).
    GamePlayScene* raceScene() const;
    CharacterVehicle* playerVehicle() const;
    LevelStaticObjects* raceStaticObjects() const;
    /// Ends the race scene and replaces it with a new race of the current selection.
    void leaveRaceForNewRace();

    // Controls.
    int touchBalanceEnabled = kDefaultTouchBalanceEnabled;
    float balanceInput = 0;
    float filteredAccelerationY = 0;
    float filteredAccelerationZ = 0;
    float tiltSensitivity = kDefaultTiltSensitivity;
    bool isGasPressed = false;
    bool isBrakePressed = true;
    bool isTiltHintShowing = false;
    /// The pedal each finger on the screen pressed last, by touch id: a finger that slid onto a pedal
    /// lets go of it wherever it is lifted.
    std::unordered_map<int, Pedal> pedalUnderFinger;
    /// The touch id of the finger that set the balance last, or -1.
    int balanceFinger = -1;
    /// Where each finger on the screen is now, by touch id.
    std::unordered_map<int, engine::Vec2> fingerLocations;
    float controlButtonSize = 0;
    engine::Rect gasRect, brakeRect, leanForwardRect, leanBackRect;
    engine::RefPtr<engine::Sprite> gasButtonSprite;
    engine::RefPtr<engine::Sprite> brakeButtonSprite;
    engine::RefPtr<engine::Sprite> leanForwardButtonSprite;
    engine::RefPtr<engine::Sprite> leanBackButtonSprite;
    engine::RefPtr<engine::Sprite> tiltHintSprite;

    // Race flow.
    bool isGamePaused = false;
    bool isRaceStarted = false;
    bool isPlayerCrashed = false;
    bool isRaceFinished = false;
    bool isRaceTimerRunning = false;
    bool isScoreBoardUpdated = false;
    bool isPlayerStatsUpdated = false;
    int startLightCounter = 5;
    float raceDuration = 0;
    float playerRaceDuration = kNoFinishTime;

    // Layout.
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    engine::Vec2 screenCentre;
    engine::LabelBMFont* titleLabel = nullptr;
    engine::LabelBMFont* titleShadowLabel = nullptr;
    engine::Menu* pauseMenu = nullptr;
    engine::Menu* raceMenu = nullptr;
    CorvaneSoundMenuItemImage* pauseButton = nullptr;
    CorvaneSoundMenuItemImage* continueButton = nullptr;
    CorvaneSoundMenuItemImage* settingsButton = nullptr;
    CorvaneSoundMenuItemImage* redoButton = nullptr;
    CorvaneSoundMenuItemImage* mainMenuButton = nullptr;
    engine::LabelAtlas* raceStopwatch = nullptr;
    RaceTrackGPSMapLayer* minimap = nullptr;
    // Artwork not found while the HUD was built, reported in one log line.
    std::vector<std::string> missingArtwork;
};
