#include "host/desktop/ServiceScreenLayer.h"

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

    const engine::Size window = getContentSize();
    title_ = addLabel(title, kTitleSize, {window.width / 2, window.height - kMargin - kTitleSize / 2}, kTextColour);
    addLabel(summary, kSummarySize, {window.width / 2, window.height - 2 * kMargin - kTitleSize - kSummarySize / 2},
             kDimColour);

    engine::LabelTTF* normal = engine::LabelTTF::create("Close", kFontName, kCloseSize);
    engine::LabelTTF* pressed = engine::LabelTTF::create("Close", kFontName, kCloseSize);
    if (!normal || !pressed) return false;  // no font: LabelTTF has said so
    normal->setColor(kTextColour);
    pressed->setColor(kHighlightColour);
    closeItem_ = engine::MenuItemSprite::create(normal, pressed, nullptr, [this](engine::Ref*) { close(); });
    if (!closeItem_) return false;
    const engine::Size closeSize = closeItem_->getContentSize();
    // The menu sits at the window's centre with its origin there.
    closeItem_->setPosition(
        {window.width / 2 - kMargin - closeSize.width / 2, window.height / 2 - kMargin - closeSize.height / 2});
    engine::Menu* menu = engine::Menu::create(closeItem_);
    if (!menu) return false;
    menu->setTouchPriority(kTouchPriority - 1);
    addChild(menu, 1);
    return true;
}

engine::LabelTTF* ServiceScreenLayer::addLabel(const std::string& text, float fontSize, const engine::Vec2& centre,
                                               const engine::Color3B& colour, int tag) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, kFontName, fontSize);
    if (!label) return nullptr;
    label->setColor(colour);
    label->setPosition(centre);
    addChild(label, 0, tag);
    return label;
}

void ServiceScreenLayer::close() {
    if (!getParent()) return;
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
