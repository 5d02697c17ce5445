/*
 * Builds the opening screen, keeps it fitted to the visible size and leads on to the other
 * screens. init creates the two button menus, the picture and the title without placing them on
 * the screen; layOutMenu then places them and runs again on each visible-size event. The button
 * scale comes first, the play column's position follows from it, and the mirrored menu and the
 * title follow from that position. isBusy is set once play starts to leave, and it blocks a
 * further press of play or settings.
 */
#include "game/menus/MainMenu.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TransitionCrossFade.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/menus/MenuScreenParts.h"
#include "game/menus/SelectTerrainScene.h"
#include "game/services/CorvaneAdManager.h"
#include "game/services/CorvaneGameService.h"
#include "game/services/gameServices.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

constexpr const char* kNormalImage = "bSmallNormal.png";
constexpr const char* kSelectedImage = "bSmallSelected.png";
constexpr const char* kBackgroundImage = "menuBackground1024x768.jpg";
constexpr float kIconScale = 0.9f;
constexpr const char* kMoreText = "More\nGames";
constexpr float kMoreTextSize = 32;
constexpr float kMoreTextScale = 0.9f;
constexpr float kTitleWidthShare = 0.7f;
// The title is centred on what the button column on the right leaves free.
constexpr float kTitleCentreShare = 0.45f;
// Points kept free between the title and the button column.
constexpr float kTitleMargin = 20;

}  // namespace

float MainMenu::menuScale = 1.0f;
engine::Vec2 MainMenu::playMenuPostition;

engine::Scene* MainMenu::scene() {
    // The layer comes first, so a failed init returns null before a scene has been made.
    MainMenu* layer = MainMenu::create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

MainMenu* MainMenu::create() { return engine::createAutoreleased<MainMenu>(); }

bool MainMenu::init() {
    if (!Layer::init()) return false;
    isBusy = false;
    CorvaneAdManager::getInstance()->setBannerAdHidden(false);
    menuScale = engine::Director::getInstance()->getVisibleSize().height * 0.4f / 400;

    // Both menus must exist before layOutMenu, which uses their buttons without null checks. The
    // picture and the title may be missing; layOutMenu skips them then.
    setupPlayMenu();
    setupMoreMenu();
    background = CorvaneGameUtility::sprite(kBackgroundImage);
    if (background) addChild(background, 0);
    titleLabel = engine::LabelBMFont::create(kTitle, MenuScreenParts::bitmapFontName());
    if (titleLabel) addChild(titleLabel, 100);
    layOutMenu();
    // Registered last, so a size event finds the buttons and menus already built.
    engine::NotificationCenter::getInstance()->addObserver(this, &MainMenu::visibleSizeChanged,
                                                           engine::kEventVisibleSizeChanged);
    return true;
}

// A size event after this point would otherwise call layOutMenu on a destroyed layer.
MainMenu::~MainMenu() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

void MainMenu::visibleSizeChanged(engine::Ref*) { layOutMenu(); }

void MainMenu::layOutMenu() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    menuScale = size.height * 0.4f / 400;
    for (CorvaneSoundMenuItemImage* button : {playButton, settingsButton, highScoresButton, achievementsButton}) {
        button->setScale(menuScale);
    }
    playMenu->alignItemsVerticallyWithPadding(0);
    // The menu spans the screen, so half its height centres the column.
    playMenuPostition = engine::Vec2(size.width - menuScale * playButton->getContentSize().width * 0.5f - 10,
                                     playMenu->getContentSize().height * 0.5f);
    playMenu->setPosition(playMenuPostition);

    moreButton->setScale(menuScale);
    moreMenu->alignItemsVerticallyWithPadding(10);
    moreMenu->setPosition(size.width - playMenuPostition.x, playMenuPostition.y);

    if (background) MenuScreenParts::fillScreen(background, size, origin);
    if (titleLabel) {
        const engine::Size label = titleLabel->getContentSize();
        // A window taller than wide leaves less room beside the column than 70 % of its width: the
        // title then narrows to keep clear of the buttons.
        const float columnLeft = playMenuPostition.x - menuScale * playButton->getContentSize().width * 0.5f;
        // The title is centred, so the space on the column's side counts twice. For a window 600
        // wide and 1000 high with 200-point buttons, menuScale is 1, the column centre 490 and its
        // left edge 390; room is 2 * (390 - 270) - 20 = 220, which wins over the 420 of the width
        // share.
        const float room = 2 * (columnLeft - size.width * kTitleCentreShare) - kTitleMargin;
        // Room turns negative once the column reaches the title's centre; the floor of 0 then
        // hides the title instead of giving it a negative scale.
        const float width = std::max(0.0f, std::min(size.width * kTitleWidthShare, room));
        // An empty label has no width to divide by and keeps scale 1.
        const float scale = label.width > 0 ? width / label.width : 1.0f;
        titleLabel->setScale(scale);
        titleLabel->setPosition(size.width * kTitleCentreShare + origin.x,
                                (size.height - scale * label.height * 0.5f) * 0.94f);
    }
}

// A null icon gives a plain button, to which setupMoreMenu adds its text. The images go in first
// because the icon is centred by the button's content size. The scale is left to layOutMenu, and
// as expandImageWhenSelected is not called, these buttons click without growing.
CorvaneSoundMenuItemImage* MainMenu::createButton(const char* icon, void (MainMenu::*callback)(engine::Ref*)) {
    CorvaneSoundMenuItemImage* button = CorvaneSoundMenuItemImage::create();
    button->setNormalImage(CorvaneGameUtility::sprite(kNormalImage));
    button->setSelectedImage(CorvaneGameUtility::sprite(kSelectedImage));
    button->setTarget(this, callback);
    if (icon) {
        if (engine::Sprite* iconSprite = CorvaneGameUtility::sprite(icon)) {
            iconSprite->setColor(engine::Color3B(255, 255, 255));
            iconSprite->setScale(kIconScale);
            iconSprite->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
            button->addChild(iconSprite);
        }
    }
    return button;
}

void MainMenu::setupPlayMenu() {
    playButton = createButton("play.png", &MainMenu::menuPlayCallback);
    settingsButton = createButton("configure.png", &MainMenu::menuSettingsCallback);
    highScoresButton = createButton("highScores.png", &MainMenu::menuHighScoresCallback);
    achievementsButton = createButton("achievements.png", &MainMenu::menuAchievementsCallback);
    playMenu = engine::Menu::create(playButton, settingsButton, highScoresButton, achievementsButton);
    addChild(playMenu, 1);
}

void MainMenu::setupMoreMenu() {
    moreButton = createButton(nullptr, &MainMenu::menuMoreCallback);
    const engine::Size content = moreButton->getContentSize();
    const engine::Vec2 centre(content.width * 0.5f, content.height * 0.5f);
    if (engine::LabelTTF* text = engine::LabelTTF::create(kMoreText, "Arial", kMoreTextSize)) {
        text->setScale(kMoreTextScale);
        text->setColor(engine::Color3B(255, 255, 255));
        text->setPosition(centre);
        moreButton->addChild(text, 5);
    }
    // The shadow is added after the text but has the lower z order, 0 against 5, so it is drawn
    // behind it. Both use the same string, size and scale; a change to one must be made to the
    // other.
    if (engine::LabelTTF* shadow = engine::LabelTTF::create(kMoreText, "Arial", kMoreTextSize)) {
        shadow->setScale(kMoreTextScale);
        shadow->setColor(engine::Color3B(0, 0, 0));
        shadow->setPosition(centre.x + 2, centre.y + 2);
        moreButton->addChild(shadow, 0);
    }
    moreMenu = engine::Menu::create(moreButton);
    addChild(moreMenu, 5);
}

void MainMenu::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The song waits for the end of the transition and is skipped when there is no audio object.
    if (CorvaneGameAudio* audio = CorvaneGameManager::sharedManager()->getGameAudioPtr()) audio->playNextGameSong();
}

void MainMenu::menuPlayCallback(engine::Ref*) {
    if (isBusy) return;
    // Set before the next scene is built and cleared again just on failure, so play and settings
    // work once more if the player stays here. After a successful start it remains set for the
    // rest of this layer's life.
    isBusy = true;
    engine::Scene* next = SelectTerrainScene::scene();
    if (!next) {
        engine::log("MainMenu: the area selection could not be built; staying on the main menu");
        isBusy = false;
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionCrossFade::create(kTransitionSeconds, next));
}

void MainMenu::menuSettingsCallback(engine::Ref*) {
    if (isBusy) return;
    CorvaneGameManager::sharedManager()->showOptionsPopoverInActiveScene(true);
}

void MainMenu::menuHighScoresCallback(engine::Ref*) { CorvaneGameService::showLeaderboards(); }

void MainMenu::menuAchievementsCallback(engine::Ref*) { CorvaneGameService::showAchievements(); }

void MainMenu::menuMoreCallback(engine::Ref*) {
    corvane::helper::gameServices::callStaticVoidMethodWithString(
        "openURL", CorvaneGameManager::sharedManager()->getMoreGamesUrlString());
}
