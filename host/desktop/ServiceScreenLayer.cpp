/*
 * Gives a derived screen its backdrop, title, summary and close button, and takes touches and the
 * back key while it is up. A subclass calls initScreen first and then adds its own lines with
 * addLabel. Each line is remembered in placements_ as a share of the width and a distance from the
 * top, which lets layOutScreen place them again for another window size. showOnRunningScene puts
 * the finished screen on the scene and close takes it off.
 */
#include "host/desktop/ServiceScreenLayer.h"

#include "engine/base/NotificationCenter.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"

namespace host {

namespace {

constexpr engine::Color4B kBackdrop{8, 14, 28, 225};
constexpr float kTitleSize = 40;
constexpr float kSummarySize = 20;
constexpr float kCloseSize = 26;
constexpr float kMargin = 24;

}  // namespace

bool ServiceScreenLayer::showOnRunningScene(ServiceScreenLayer* screen) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!screen || !scene) return false;
    // Screens all go on the scene under kTag, so an open one is found by it and leaves before the
    // new one is added.
    if (auto* open = dynamic_cast<ServiceScreenLayer*>(scene->getChildByTag(kTag))) open->close();
    scene->addChild(screen, kZOrder, kTag);
    return true;
}

bool ServiceScreenLayer::initScreen(const std::string& title, const std::string& summary) {
    if (!LayerColor::init(kBackdrop)) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);

    // The label is centred on `top`, so half its size is added: 24 + 40 / 2 = 44, and 2 * 24 + 40
    // + 20 / 2 = 98 for the summary.
    title_ = addLabel(title, kTitleSize, 0.5f, kMargin + kTitleSize / 2, kTextColour);
    addLabel(summary, kSummarySize, 0.5f, 2 * kMargin + kTitleSize + kSummarySize / 2, kDimColour);

    engine::LabelTTF* normal = engine::LabelTTF::create("Close", kFontName, kCloseSize);
    engine::LabelTTF* pressed = engine::LabelTTF::create("Close", kFontName, kCloseSize);
    if (!normal || !pressed) return false;  // no font: LabelTTF has said so
    normal->setColor(kTextColour);
    pressed->setColor(kHighlightColour);
    closeItem_ = engine::MenuItemSprite::create(normal, pressed, nullptr, [this](engine::Ref*) { close(); });
    if (!closeItem_) return false;
    closeMenu_ = engine::Menu::create(closeItem_);
    if (!closeMenu_) return false;
    // -1025 against the screen's -1024: the button is asked first, or the screen would claim its
    // touches.
    closeMenu_->setTouchPriority(kTouchPriority - 1);
    addChild(closeMenu_, 1);
    layOutScreen();
    engine::NotificationCenter::getInstance()->addObserver(this, &ServiceScreenLayer::visibleSizeChanged,
                                                           engine::kEventVisibleSizeChanged);
    return true;
}

// Without this, a later size change would call into a destroyed screen.
ServiceScreenLayer::~ServiceScreenLayer() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

void ServiceScreenLayer::visibleSizeChanged(engine::Ref*) { layOutScreen(); }

void ServiceScreenLayer::layOutScreen() {
    const engine::Size window = getContentSize();
    for (const Placement& placement : placements_) place(placement);
    if (closeMenu_ && closeItem_) {
        // The menu sits at the window's centre with its origin there; the button in the top right corner.
        const engine::Size closeSize = closeItem_->getContentSize();
        closeMenu_->setPosition(window.width / 2, window.height / 2);
        // Relative to the menu: in an 800 by 600 window a 70 by 30 button goes to (341, 261),
        // which is (741, 561) in the window, 24 from both edges.
        closeItem_->setPosition(
            {window.width / 2 - kMargin - closeSize.width / 2, window.height / 2 - kMargin - closeSize.height / 2});
    }
}

void ServiceScreenLayer::place(const Placement& placement) {
    const engine::Size window = getContentSize();
    // y grows upwards: a `top` of 44 in a window 600 high gives 556.
    placement.label->setPosition(window.width * placement.widthShare, window.height - placement.top);
}

engine::LabelTTF* ServiceScreenLayer::addLabel(const std::string& text, float fontSize, float widthShare, float top,
                                               const engine::Color3B& colour, int tag) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, kFontName, fontSize);
    if (!label) return nullptr;
    label->setColor(colour);
    // The bare pointer stays good because the label becomes this layer's child below.
    placements_.push_back({label, widthShare, top});
    place(placements_.back());
    addChild(label, 0, tag);
    return label;
}

void ServiceScreenLayer::close() {
    if (!getParent()) return;
    // The removal may drop the last reference, so the extra one must be taken before it.
    retain();
    autorelease();
    removeFromParent();
}

bool ServiceScreenLayer::onTouchBegan(engine::Touch*) { return true; }

void ServiceScreenLayer::keyBackClicked() { close(); }

void ServiceScreenLayer::onEnter() {
    LayerColor::onEnter();
    // Layer::onExit removes the delegate, which ends its being modal.
    engine::Director::getInstance()->getKeypadDispatcher()->setModalDelegate(this);
}

}  // namespace host
