/*
 * Builds the track-selection screen and carries the player's choice into the race. Building reads
 * the chosen terrain and the saved progress once, makes one button per track and then hands over
 * to a layout pass that runs again on every change of the visible size. A button carries its track
 * index as its tag; pressing it stores that index in RaceSelection and cross-fades to the race
 * scene. The busy flag makes the buttons' callbacks ignore further presses once a transition has
 * begun, and is cleared only when the next scene could not be built.
 */
#include "game/menus/SelectLevelScene.h"

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TransitionCrossFade.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/menus/MenuScreenParts.h"
#include "game/menus/SelectTerrainScene.h"
#include "game/services/CorvaneAdManager.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

constexpr const char* kTrackNormalImage = "bSmallNormal.png";
constexpr const char* kTrackSelectedImage = "bSmallSelected.png";
constexpr const char* kTrackDisabledImage = "bSmallDisabled.png";
constexpr const char* kTerrainBackgrounds[] = {"selectT1.jpg", "selectT2.jpg", "selectT3.jpg"};
// The layout's column list, its two rows and its width formula are written out for five by two, so
// changing this number alone does not reshape the grid.
constexpr unsigned kTracksPerRow = 5;
// Used both when the title is created and at each new layout, so that the two agree on its height.
constexpr float kTitleHeightShare = 0.5f;

}  // namespace

// A null result reaches the caller's startTransition, which then stays on its own screen.
engine::Scene* SelectLevelScene::scene() {
    SelectLevelScene* layer = SelectLevelScene::create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

SelectLevelScene* SelectLevelScene::create() { return engine::createAutoreleased<SelectLevelScene>(); }

// Without progress, only track 0 of a terrain is open.
bool SelectLevelScene::isTrackUnlocked(const engine::Dictionary* progress, unsigned terrain, unsigned track) {
    if (track == 0) return true;
    return progress && progress->objectForKey(RaceSelection::levelUnlockKey(terrain, track));
}

CorvaneSoundMenuItemImage* SelectLevelScene::getTrackButton(unsigned index) const {
    return index < kTrackCount ? trackButtons[index] : nullptr;
}

bool SelectLevelScene::init() {
    if (!Layer::init()) return false;
    isBusy = false;
    CorvaneAdManager::getInstance()->setBannerAdHidden(false);

    title = MenuScreenParts::addTitle(this, "Select Track", kTitleHeightShare);
    closeButton = MenuScreenParts::addCloseButton(this, this, &SelectLevelScene::menuBackButtonCallback);

    // The grid is sized from the unscaled button.
    engine::Sprite* measure = CorvaneGameUtility::sprite(kTrackNormalImage);
    // A missing picture gives size 0, which layOutScreen answers with scale 1 instead of dividing
    // by zero.
    unscaledButtonSize = measure ? measure->getContentSize() : engine::Size(0, 0);
    const float w = unscaledButtonSize.width, h = unscaledButtonSize.height;

    const engine::Dictionary* progress =
        CorvaneGameUtility::createCCDictionaryWithContentsOfFile(RaceSelection::kLevelProgressSavePlistName);
    // Read only here, so the terrain number must be set before this scene is created.
    const unsigned terrain = RaceSelection::getTerrainNumber();
    const std::string font = MenuScreenParts::bitmapFontName();
    for (unsigned i = 0; i < kTrackCount; ++i) {
        CorvaneSoundMenuItemImage* button = CorvaneSoundMenuItemImage::create();
        if (!button) return false;
        button->setNormalImage(CorvaneGameUtility::sprite(kTrackNormalImage));
        button->setSelectedImage(CorvaneGameUtility::sprite(kTrackSelectedImage));
        button->setDisabledImage(CorvaneGameUtility::sprite(kTrackDisabledImage));
        button->setTarget(this, &SelectLevelScene::menuPlayGameCallback);
        // The tag is the zero-based track index that menuPlayGameCallback reads back; the label
        // shows one more, so tag 0 reads "1".
        button->setTag(static_cast<int>(i));
        const bool unlocked = isTrackUnlocked(progress, terrain, i);
        button->setEnabled(unlocked);
        // A locked track gets no number, only its disabled button.
        if (unlocked) {
            if (engine::LabelBMFont* number = engine::LabelBMFont::create(std::to_string(i + 1), font)) {
                // Position in the button's own unscaled coordinates: as a child, the number scales
                // and moves with its button.
                number->setPosition(w * 0.5f, h * 0.6f);
                number->setScale(2.0f);
                number->setColor(engine::Color3B(255, 255, 255));
                button->addChild(number);
            }
        }
        engine::Menu* menu = engine::Menu::create(button);
        menu->setPosition(0, 0);
        addChild(menu, 1);
        trackButtons[i] = button;
    }

    // An area outside the three has no picture of its own: the screen stays without a background.
    if (terrain < 3) {
        background = CorvaneGameUtility::sprite(kTerrainBackgrounds[terrain]);
        if (background) {
            background->setOpacity(255);
            addChild(background, 0);
        }
    }
    layOutScreen();
    // Registered last, because layOutScreen uses every track button without a null check; an init
    // that fails earlier never registers.
    engine::NotificationCenter::getInstance()->addObserver(this, &SelectLevelScene::visibleSizeChanged,
                                                           engine::kEventVisibleSizeChanged);
    return true;
}

// Unregisters the layer, so that no later size change calls into a destroyed object.
SelectLevelScene::~SelectLevelScene() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

void SelectLevelScene::visibleSizeChanged(engine::Ref*) { layOutScreen(); }

void SelectLevelScene::layOutScreen() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    MenuScreenParts::layOutTitle(title, kTitleHeightShare);
    MenuScreenParts::layOutCloseButton(closeButton);

    // Two rows of five around the centre.
    const float w = unscaledButtonSize.width, h = unscaledButtonSize.height;
    const float m = w * 0.02f;
    // Five buttons and four gaps would fill 90 % of the layout width; the 0.7 then shrinks the
    // buttons. With w = 100 and a layout width of 1000, m = 2 and s = 900 / 508 x 0.7, about 1.24,
    // so a button is about 124 wide.
    const float s = w > 0 ? (MenuScreenParts::layoutWidth() * 0.9f) / (5 * w + 4 * m) * 0.7f : 1.0f;
    const float bw = w * s, bh = h * s;
    const float cx = size.width * 0.5f, cy = size.height * 0.5f;
    // Neighbouring centres are bw + m apart; in the example above the first column lies about 252
    // left of the centre. The gap m itself is not scaled.
    const float columns[kTracksPerRow] = {cx - 2 * m - 2 * bw, cx - m - bw, cx, cx + m + bw, cx + 2 * m + 2 * bw};
    const float rows[2] = {cy + m + bh / 2, cy - m - bh / 2};
    for (unsigned i = 0; i < kTrackCount; ++i) {
        trackButtons[i]->setScale(s);
        // Fills the upper row first: track index 7 gives column 2, the middle one, and the lower
        // row.
        trackButtons[i]->setPosition(columns[i % kTracksPerRow], rows[i < kTracksPerRow ? 0 : 1]);
    }
    if (background) MenuScreenParts::fillScreen(background, size, origin);
}

void SelectLevelScene::onEnter() {
    Layer::onEnter();
    setKeypadEnabled(true);
}

void SelectLevelScene::onExit() {
    setKeypadEnabled(false);
    Layer::onExit();
}

void SelectLevelScene::startTransition(engine::Scene* next) {
    if (!next) {
        engine::log("SelectLevelScene: the next screen could not be built; staying on the track selection");
        // Lets the buttons respond again, since the player remains on this screen.
        isBusy = false;
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionCrossFade::create(kTransitionSeconds, next));
}

void SelectLevelScene::menuPlayGameCallback(engine::Ref* sender) {
    if (isBusy) return;
    const engine::Node* button = dynamic_cast<const engine::Node*>(sender);
    // Rejects a sender that is no node, and a negative tag, which would turn into a huge unsigned
    // track number. This comes before the busy flag is set, so the screen stays usable.
    if (!button || button->getTag() < 0) return;
    // Stored before the race scene is created, so the choice is already in place while that scene
    // is built.
    RaceSelection::setLevelNumber(static_cast<unsigned>(button->getTag()));
    isBusy = true;
    startTransition(CorvaneGameManager::sharedManager()->createGamePlayScene());
}

void SelectLevelScene::menuBackButtonCallback(engine::Ref*) {
    if (isBusy) return;
    isBusy = true;
    startTransition(SelectTerrainScene::scene());
}

void SelectLevelScene::keyBackClicked() {
    // The back key leaves even while a transition runs.
    isBusy = true;
    startTransition(SelectTerrainScene::scene());
}
