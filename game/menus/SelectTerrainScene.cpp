/*
 * Builds the area-selection screen, the step between the main menu and the track selection. Three
 * cards share one menu, and each card's tag is the terrain number it stands for. Pressing a card
 * stores that number first and then builds the track screen, which reads it during its own init.
 * Sizes and positions are set in a separate layout pass, run at the end of building and after each
 * change of the visible size. Every way out goes through one transition step, which clears the
 * busy flag if the next scene is null.
 */
#include "game/menus/SelectTerrainScene.h"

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
#include "game/menus/MainMenu.h"
#include "game/menus/MenuScreenParts.h"
#include "game/menus/SelectLevelScene.h"
#include "game/services/CorvaneAdManager.h"

namespace {

// The index is the terrain number, so pictures and captions must keep the same order as the
// terrains in RaceSelection.
constexpr const char* kAreaImages[SelectTerrainScene::kAreaCount] = {"t1.png", "t2.png", "t3.png"};
// The line breaks split the two longer names over two lines on their cards.
constexpr const char* kAreaCaptions[SelectTerrainScene::kAreaCount] = {"Canterbury", "Spirit\nMountain",
                                                                       "Buffalo\nRiver"};
constexpr const char* kBackgroundImage = "menuBackground1024x768.jpg";
// The main menu's picture shows through faintly behind the cards.
constexpr uint8_t kBackgroundOpacity = 50;
// Shared by the title's creation and its later layouts, which must agree.
constexpr float kTitleHeightShare = 0.8f;

}  // namespace

engine::Scene* SelectTerrainScene::scene() {
    SelectTerrainScene* layer = SelectTerrainScene::create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

SelectTerrainScene* SelectTerrainScene::create() { return engine::createAutoreleased<SelectTerrainScene>(); }

CorvaneSoundMenuItemImage* SelectTerrainScene::getAreaButton(unsigned index) const {
    return index < kAreaCount ? areaButtons[index] : nullptr;
}

bool SelectTerrainScene::init() {
    if (!Layer::init()) return false;
    isBusy = false;
    CorvaneAdManager::getInstance()->setBannerAdHidden(false);

    for (unsigned i = 0; i < kAreaCount; ++i) {
        CorvaneSoundMenuItemImage* button = CorvaneSoundMenuItemImage::create();
        // Failing here makes the whole screen fail, as the layout needs all three cards.
        if (!button) return false;
        button->setNormalImage(CorvaneGameUtility::sprite(kAreaImages[i]));
        // menuSelectLevelCallback passes this tag on as the terrain number.
        button->setTag(static_cast<int>(i));
        button->setTarget(this, &SelectTerrainScene::menuSelectLevelCallback);
        areaButtons[i] = button;
    }
    // The captions sit on the cards, all placed by the first card's size.
    const engine::Size card = areaButtons[0]->getContentSize();
    for (unsigned i = 0; i < kAreaCount; ++i) {
        // A caption that cannot be created is skipped; its card still works.
        if (engine::LabelBMFont* caption = CorvaneGameUtility::createLabelWithString(kAreaCaptions[i], 32)) {
            caption->setPosition(card.width * 0.5f, card.height * 0.75f);
            caption->setAlignment(engine::TextHAlignment::Center);
            caption->setColor(engine::Color3B(255, 255, 255));
            areaButtons[i]->addChild(caption);
        }
    }
    // The cards are listed one by one, so a change of kAreaCount needs a change here too.
    areaMenu = engine::Menu::create(areaButtons[0], areaButtons[1], areaButtons[2]);
    addChild(areaMenu, 1);

    title = MenuScreenParts::addTitle(this, "Select Area", kTitleHeightShare);
    closeButton = MenuScreenParts::addCloseButton(this, this, &SelectTerrainScene::menuMainMenuCallback);

    background = CorvaneGameUtility::sprite(kBackgroundImage);
    if (background) {
        background->setOpacity(kBackgroundOpacity);
        // Drawn below the cards, whose menu is at z-order 1.
        addChild(background, -10);
    }
    layOutScreen();
    // Comes after the cards and their menu exist, because layOutScreen uses both without null
    // checks.
    engine::NotificationCenter::getInstance()->addObserver(this, &SelectTerrainScene::visibleSizeChanged,
                                                           engine::kEventVisibleSizeChanged);
    return true;
}

// Ends the size notifications before the layer is gone.
SelectTerrainScene::~SelectTerrainScene() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

void SelectTerrainScene::visibleSizeChanged(engine::Ref*) { layOutScreen(); }

void SelectTerrainScene::layOutScreen() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // Three cards and two gaps fill 90 % of the width; all are sized from the first card.
    const engine::Size card = areaButtons[0]->getContentSize();
    const float m = card.width * 0.02f;
    // With a card 300 wide and a layout width of 1000, m = 6 and e = 900 / 912, about 0.99, so
    // each card is about 296 wide. A card without width keeps scale 1, which avoids a division by
    // zero.
    const float e = card.width > 0 ? (MenuScreenParts::layoutWidth() * 0.9f) / (3 * card.width + 2 * m) : 1.0f;
    for (CorvaneSoundMenuItemImage* button : areaButtons) {
        button->setScale(e);
        // Both values derive from e, so they are set again at every layout; otherwise a card would
        // go on using the sizes of the previous window.
        button->expandImageWhenSelected(e * 1.2f, e);
    }
    // Follows the scaling loop, so the cards are lined up with their new scale already set.
    areaMenu->alignItemsHorizontallyWithPadding(m);
    areaMenu->setPosition(size.width * 0.5f, size.height * 0.5f);
    MenuScreenParts::layOutTitle(title, kTitleHeightShare);
    MenuScreenParts::layOutCloseButton(closeButton);
    if (background) MenuScreenParts::fillScreen(background, size, origin);
}

void SelectTerrainScene::onEnter() {
    Layer::onEnter();
    setKeypadEnabled(true);
}

void SelectTerrainScene::onExit() {
    setKeypadEnabled(false);
    Layer::onExit();
}

void SelectTerrainScene::startTransition(engine::Scene* next) {
    if (!next) {
        engine::log("SelectTerrainScene: the next screen could not be built; staying on the area selection");
        // Without this the cards and the close button would stay dead after a failed build.
        isBusy = false;
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionCrossFade::create(kTransitionSeconds, next));
}

void SelectTerrainScene::menuSelectLevelCallback(engine::Ref* sender) {
    if (isBusy) return;
    const engine::Node* button = dynamic_cast<const engine::Node*>(sender);
    // A negative tag would become a huge terrain number in the cast below; such a sender is
    // ignored and the screen stays responsive.
    if (!button || button->getTag() < 0) return;
    isBusy = true;
    // Must precede the call to scene(): the track screen picks its unlocked tracks and its
    // background from this number while it is being built.
    SelectLevelScene::setTerrainNumber(static_cast<unsigned>(button->getTag()));
    startTransition(SelectLevelScene::scene());
}

void SelectTerrainScene::menuMainMenuCallback(engine::Ref*) {
    if (isBusy) return;
    isBusy = true;
    startTransition(MainMenu::scene());
}

void SelectTerrainScene::keyBackClicked() {
    // The back key leaves even while a transition runs.
    isBusy = true;
    // Unlike the close button this does not test the busy flag; having set it, it keeps the cards
    // from starting another transition.
    startTransition(MainMenu::scene());
}
