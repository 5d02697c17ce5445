// The HUD's creation and layout: the title, the pause button, the race menu, the control buttons,
// the tilt hint and the stopwatch. Every size follows the visible size, so the HUD scales with the
// screen.
#include "game/race/HudLayer.h"

#include <algorithm>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/race/RaceTrackGPSMapLayer.h"
#include "game/selection/RaceSelection.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

// Builds each HUD part once and places it in a separate step, so a resize moves and scales the
// existing nodes. The create functions look artwork up before using it; a name not found goes into
// missingArtwork, and its sprite or label stays null while a menu button goes without that image.
// Once the parts exist, init runs layOutHud, which reads the visible size into shared members from
// which the parts take their scale and position. Later size notifications run the same layOutHud
// until the destructor unsubscribes.
constexpr int kControlsZOrder = 0;
constexpr int kPauseMenuZOrder = 100;
constexpr int kRaceMenuZOrder = 101;
// Higher values draw on top: the minimap lies above both menus, and the race menu one step above
// the pause button's menu.
constexpr int kMinimapZOrder = 10000;

constexpr const char* kTitleFont = "corvaneFont.fnt";
constexpr const char* kStopwatchCharacterMap = "number_fonts.png";
// One character's cell in the map image. A character's cell is its code minus the first
// character's: '0' is 48 and '.' is 46, so '0' sits in the third cell, index 2.
constexpr float kStopwatchCellWidth = 32;
constexpr float kStopwatchCellHeight = 44;
// The map holds ".", "/", "0" ... "9".
constexpr unsigned kStopwatchFirstCharacter = '.';

constexpr const char* kRaceMenuNormalImage = "bSmallNormal.png";
constexpr const char* kRaceMenuSelectedImage = "bSmallSelected.png";
constexpr float kRaceMenuIconScale = 0.9f;
// The most of the window's width the race menu's row may take.
constexpr float kRaceMenuWidthShare = 0.95f;

}  // namespace

HudLayer* HudLayer::create() { return engine::createAutoreleased<HudLayer>(); }

// Returns false only when the base layer fails; missing artwork merely leaves gaps in the HUD. The
// create calls come before layOutHud, because the pause button and race menu are laid out without
// a null check.
bool HudLayer::init() {
    if (!Layer::init()) return false;
    isGamePaused = isRaceStarted = isPlayerCrashed = isRaceFinished = false;
    isRaceTimerRunning = isScoreBoardUpdated = isPlayerStatsUpdated = false;
    startLightCounter = 5;
    raceDuration = 0;
    playerRaceDuration = kNoFinishTime;

    readVisibleSize();
    readOptions();
    balanceInput = filteredAccelerationY = filteredAccelerationZ = 0;
    isGasPressed = false;
    // The brake is on and the gas off from the start, so the vehicle is handed a held brake until
    // the input changes.
    isBrakePressed = true;

    createTitle();
    createPauseButton();
    createRaceMenu();
    createControlSprites();
    updateUserControls();
    createRaceStopwatch();
    setTouchEnabled(true);
    startRaceCountdown();
    minimap = RaceTrackGPSMapLayer::create();
    if (minimap) {
        // The minimap keeps its own record of missing artwork; it joins this list so that the
        // single log line below covers both.
        if (!minimap->getMissingArtwork().empty()) missingArtwork.push_back(minimap->getMissingArtwork());
        addChild(minimap, kMinimapZOrder);
    }
    layOutHud();
    // Subscribed after the first layout, when the parts that a size notification would lay out are
    // in place.
    engine::NotificationCenter::getInstance()->addObserver(this, &HudLayer::visibleSizeChanged,
                                                           engine::kEventVisibleSizeChanged);

    if (!missingArtwork.empty()) {
        std::string names;
        // A name is skipped when the same name occurs before index i. With no background image,
        // "bSmallNormal.png" is recorded four times, once per race-menu button, and logged once.
        for (size_t i = 0; i < missingArtwork.size(); ++i) {
            const std::string& name = missingArtwork[i];
            // The race-menu buttons share their images: each name once.
            if (std::find(missingArtwork.begin(), missingArtwork.begin() + i, name) != missingArtwork.begin() + i) {
                continue;
            }
            names += (names.empty() ? "" : ", ") + name;
        }
        engine::log("HudLayer: no artwork for %s; the HUD goes without it", names.c_str());
    }
    return true;
}

// The notification centre and the manager both hold on to this layer by pointer, so each must drop
// it before the memory goes. existingManager can give null, in which case there is nothing to
// tell.
HudLayer::~HudLayer() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    if (CorvaneGameManager* manager = CorvaneGameManager::existingManager()) manager->forgetHudLayer(this);
    setAccelerometerEnabled(false);
}

// Caches the size that the layOut functions share. screenCentre is half the size without
// visibleOrigin added: 1200 x 900 gives (600, 450).
void HudLayer::readVisibleSize() {
    engine::Director* director = engine::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    screenCentre = engine::Vec2(visibleSize.width / 2, visibleSize.height / 2);
}

// The size must be read first, or the parts would be placed for the previous window. The minimap
// goes last because it is fitted around the control buttons.
void HudLayer::layOutHud() {
    readVisibleSize();
    layOutTitle();
    layOutPauseButton();
    layOutRaceMenu();
    layOutControlSprites();
    layOutControlAreas();
    layOutRaceStopwatch();
    layOutMinimap();
}

// Tries three heights for the panel, lowest first. With b = 180 and a width of 1200, the bottom
// row is free from x = 360 to 840 and the panel stays where layOutPanel put it; failing that,
// between 180 and 1020 it rises to y = 180; wider still, it rises to 360.
void HudLayer::layOutMinimap() {
    if (!minimap) return;
    minimap->layOutPanel();
    // In a window about as tall as it is wide the panel would cover the bottom buttons: it then sits
    // on them, between the upper two, or above all four where even that leaves no room.
    const float b = controlButtonSize;
    const float left = minimap->getPositionX();
    const float right = left + RaceTrackGPSMapLayer::kPanelWidth * minimap->getScaleX();
    if (left >= 2 * b && right <= visibleSize.width - 2 * b) return;
    const bool clearOfUpperButtons = left >= b && right <= visibleSize.width - b;
    minimap->setPositionY(clearOfUpperButtons ? b : 2 * b);
}

void HudLayer::visibleSizeChanged(engine::Ref*) { layOutHud(); }

// Null means the frame is not in the cache, and its name has then been recorded. Callers that use
// the sprite themselves must check for null.
engine::Sprite* HudLayer::spriteFromFrame(const char* frameName) {
    // The frames come from the vehicle sheet; looked up quietly so that a HUD without artwork (tests,
    // a damaged install) reports everything it lacks in one line.
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName);
    if (!frame) {
        missingArtwork.emplace_back(frameName);
        return nullptr;
    }
    return engine::Sprite::createWithSpriteFrame(frame);
}

engine::Sprite* HudLayer::spriteFromImage(const char* imageName) {
    // The adjusted name is the one looked up and reported, while the sprite helper below is given
    // the plain name.
    const std::string name = CorvaneGameUtility::hdFileNameAdjustedIfContentIsScaled(imageName);
    if (engine::FileUtils::getInstance()->fullPathForFilename(name).empty()) {
        missingArtwork.push_back(name);
        return nullptr;
    }
    return CorvaneGameUtility::sprite(imageName);
}

void HudLayer::createTitle() {
    const std::string fontFile = CorvaneGameUtility::hdFileNameAdjustedIfContentIsScaled(kTitleFont);
    if (engine::FileUtils::getInstance()->fullPathForFilename(fontFile).empty()) {
        missingArtwork.push_back(fontFile);
        return;
    }
    // Level numbers count from 0 but are shown from 1, so level 0 appears as "1" after the
    // terrain's name.
    const std::string title = CorvaneGameUtility::stringWithFormat(
        "%s %d", RaceSelection::getTerrainName().c_str(), static_cast<int>(RaceSelection::getLevelNumber() + 1));

    // The black copy goes in first and 2 points up and right, so it shows as a shadow of the white one.
    titleShadowLabel = engine::LabelBMFont::create(title, fontFile);
    titleLabel = engine::LabelBMFont::create(title, fontFile);
    // The two labels exist as a pair or not at all: if either fails, both pointers are cleared
    // before anything is added, and layOutTitle then does nothing.
    if (!titleShadowLabel || !titleLabel) {
        titleShadowLabel = titleLabel = nullptr;
        return;
    }
    // Anchored at the top left, so the layout can measure both labels from the window's top edge
    // whatever their scale.
    titleShadowLabel->setAnchorPoint({0, 1});
    titleShadowLabel->setColor(engine::Color3B(0, 0, 0));
    titleLabel->setAnchorPoint({0, 1});
    titleLabel->setColor(engine::Color3B(255, 255, 255));
    addChild(titleShadowLabel, kControlsZOrder);
    addChild(titleLabel, kControlsZOrder);
}

void HudLayer::layOutTitle() {
    if (!titleLabel || !titleShadowLabel) return;
    // Width 480 gives scale 0.3 and width 1200 gives 0.75. The shadow's offset is in fixed points
    // and does not grow with the text.
    const float scale = visibleSize.width * 0.3f / 480;
    const float height = visibleSize.height;
    titleShadowLabel->setScale(scale);
    titleShadowLabel->setPosition(4, height);
    titleLabel->setScale(scale);
    titleLabel->setPosition(2, height - 2);
}

void HudLayer::createPauseButton() {
    pauseButton = CorvaneSoundMenuItemImage::create();
    pauseButton->setNormalImage(spriteFromFrame("btn-pause-normal.png"));
    pauseButton->setSelectedImage(spriteFromFrame("btn-pause-selected.png"));
    pauseButton->setTarget(this, &HudLayer::pauseGameCallback);
    pauseMenu = engine::Menu::create(pauseButton);
    // With the menu at the origin, the button's position can be given directly in HUD coordinates.
    pauseMenu->setPosition(0, 0);
    addChild(pauseMenu, kPauseMenuZOrder);
}

void HudLayer::layOutPauseButton() {
    // Scale 1 at a height of 900. There a button 100 high is placed at y = 900 - 45 = 855.
    const float s1 = visibleSize.height / 900;
    pauseButton->setScale(s1);
    pauseButton->setPosition(visibleSize.width * 0.7f,
                             visibleSize.height - s1 * pauseButton->getContentSize().height * 0.45f);
}

// Makes one race-menu button: a shared background pair with its own icon on top. The icon is a
// child of the button, so it follows the button's scale and visibility. A missing icon leaves the
// button working without one.
CorvaneSoundMenuItemImage* HudLayer::createRaceMenuButton(const char* icon, void (HudLayer::*callback)(engine::Ref*),
                                                          float iconRotation) {
    CorvaneSoundMenuItemImage* button = CorvaneSoundMenuItemImage::create();
    button->setNormalImage(spriteFromImage(kRaceMenuNormalImage));
    button->setSelectedImage(spriteFromImage(kRaceMenuSelectedImage));
    button->setTarget(this, callback);
    if (engine::Sprite* iconSprite = spriteFromFrame(icon)) {
        // Centring uses the button's content size, so the background images must be set before
        // this point.
        iconSprite->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        iconSprite->setScale(kRaceMenuIconScale);
        iconSprite->setColor(engine::Color3B(255, 255, 255));
        iconSprite->setRotation(iconRotation);
        button->addChild(iconSprite);
    }
    return button;
}

void HudLayer::createRaceMenu() {
    continueButton = createRaceMenuButton("play.png", &HudLayer::continueCallback);
    settingsButton = createRaceMenuButton("configure.png", &HudLayer::settingsCallback);
    redoButton = createRaceMenuButton("redo.png", &HudLayer::redoCallback);
    // The main-menu icon is the play arrow, in white and turned to point up.
    mainMenuButton = createRaceMenuButton("play.png", &HudLayer::mainMenuCallback, -90);
    // The order here is the order of the row when it is aligned: redo, settings, main menu,
    // continue.
    raceMenu = engine::Menu::create(redoButton, settingsButton, mainMenuButton, continueButton);
    // Every button starts hidden; the menu itself is in the scene from the start.
    setRaceMenuVisible(false, false);
    addChild(raceMenu, kRaceMenuZOrder);
}

void HudLayer::layOutRaceMenu() {
    // Height 800 gives scale 1. In a 600 x 1200 window this gives 1.5, but four buttons 200 wide
    // make a row of 800, so the limit below brings it down to 570 / 800 = 0.7125.
    float s2 = visibleSize.height / 400 * 0.5f;
    // In a window taller than wide the four buttons would run off both sides, continue among them:
    // there they share the width. Every landscape screen keeps H / 400 x 0.5.
    float rowWidth = 0;
    for (CorvaneSoundMenuItemImage* button : {redoButton, settingsButton, mainMenuButton, continueButton}) {
        // Hidden buttons count too, so the scale does not depend on which of them are showing.
        rowWidth += button->getContentSize().width;
    }
    // Without background artwork the row may have no width, and the check avoids dividing by zero.
    if (rowWidth > 0) s2 = std::min(s2, visibleSize.width * kRaceMenuWidthShare / rowWidth);
    for (CorvaneSoundMenuItemImage* button : {redoButton, settingsButton, mainMenuButton, continueButton}) {
        button->setScale(s2);
    }
    // Runs after the scales are set, so that the row is aligned at its final size.
    raceMenu->alignItemsHorizontallyWithPadding(0);
    raceMenu->setPosition(visibleSize.width * 0.5f,
                          (visibleSize.height - 20) - continueButton->getContentSize().height * 0.6f * s2);
}

// Continue is switched apart from the other three, which show or hide together.
void HudLayer::setRaceMenuVisible(bool continueVisible, bool othersVisible) {
    continueButton->setVisible(continueVisible);
    settingsButton->setVisible(othersVisible);
    redoButton->setVisible(othersVisible);
    mainMenuButton->setVisible(othersVisible);
}

void HudLayer::createControlSprites() {
    gasButtonSprite = spriteFromFrame("gasButton.png");
    brakeButtonSprite = spriteFromFrame("brakeButton.png");
    leanForwardButtonSprite = spriteFromFrame("tiltForwardButton.png");
    leanBackButtonSprite = spriteFromFrame("tiltBackwardButton.png");
    for (engine::Sprite* sprite :
         {gasButtonSprite.get(), brakeButtonSprite.get(), leanForwardButtonSprite.get(), leanBackButtonSprite.get()}) {
        if (!sprite) continue;
        // The same value as kControlOpacity, the look of a button that is not held.
        sprite->setOpacity(100);
        addChild(sprite, kControlsZOrder);
    }
    tiltHintSprite = spriteFromImage("tiltToBalance.png");
    if (tiltHintSprite) {
        tiltHintSprite->setAnchorPoint({0.5f, 0.5f});
        addChild(tiltHintSprite.get(), kControlsZOrder);
    }
}

void HudLayer::layOutControlSprites() {
    const float height = visibleSize.height;
    const float width = visibleSize.width;
    // Computed from the size just read instead of taken from controlButtonSize, since layOutHud
    // calls this before layOutControlAreas.
    const float b = controlButtonSizeFor(visibleSize);

    // All four buttons share the gas button's scale, so a sheet with uneven frames still lines up.
    float buttonScale = 1;
    if (gasButtonSprite && gasButtonSprite->getContentSize().height > 0) {
        buttonScale = b / gasButtonSprite->getContentSize().height;
    }
    // Each side forms a diagonal step, one button low and one high at the edge. At 1200 x 900, b
    // is 180: gas (270, 90), brake (90, 270), lean forward (1110, 270), lean back (930, 90). Where
    // b is capped at a quarter of the width, gas and lean back just meet in the middle.
    const struct {
        engine::Sprite* sprite;
        engine::Vec2 centre;
    } buttons[] = {
        {gasButtonSprite.get(), {1.5f * b, 0.5f * b}},
        {brakeButtonSprite.get(), {0.5f * b, 1.5f * b}},
        {leanForwardButtonSprite.get(), {width - 0.5f * b, 1.5f * b}},
        {leanBackButtonSprite.get(), {width - 1.5f * b, 0.5f * b}},
    };
    for (const auto& button : buttons) {
        if (!button.sprite) continue;
        button.sprite->setScale(buttonScale);
        button.sprite->setPosition(button.centre);
    }

    if (tiltHintSprite) {
        const float hintHeight = tiltHintSprite->getContentSize().height;
        // The hint is drawn at 0.3 x 0.5 = 0.15 of the visible height, 135 points at 900, whatever
        // the image's own size. An image without height keeps its scale.
        if (hintHeight > 0) tiltHintSprite->setScale(0.3f * height / hintHeight * 0.5f);
        tiltHintSprite->setPosition(width / 2, 0.75f * height);
    }
}

void HudLayer::createRaceStopwatch() {
    const std::string map = CorvaneGameUtility::hdFileNameAdjustedIfContentIsScaled(kStopwatchCharacterMap);
    if (engine::FileUtils::getInstance()->fullPathForFilename(map).empty()) {
        missingArtwork.push_back(map);
        return;
    }
    raceStopwatch =
        engine::LabelAtlas::create("0.00", map, kStopwatchCellWidth, kStopwatchCellHeight, kStopwatchFirstCharacter);
    if (!raceStopwatch) return;
    // Anchored at top centre, so the time stays centred as it gains digits.
    raceStopwatch->setAnchorPoint({0.5f, 1});
    addChild(raceStopwatch, kControlsZOrder);
}

void HudLayer::layOutRaceStopwatch() {
    if (!raceStopwatch) return;
    // Scale 1 at a width of 1200 and 0.5 at 600; the 3-point gap to the top edge stays fixed.
    raceStopwatch->setScale(visibleSize.width / 1200);
    raceStopwatch->setPosition(visibleSize.width * 0.5f, visibleSize.height - 3);
}
