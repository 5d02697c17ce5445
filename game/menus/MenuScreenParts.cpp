/*
 * Gives menu screens a shared title, close button and full-screen picture, sized from the current
 * visible size. The add functions create an element, lay it out and attach it to the caller's
 * layer; the layOut functions can be run again on it when the size changes. Nothing is stored
 * here, so the caller keeps the returned pointer for that.
 */
#include "game/menus/MenuScreenParts.h"

#include <algorithm>

#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"

namespace {

constexpr const char* kCloseImage = "buttonX.png";
constexpr float kTitleWidthShare = 0.6f;
constexpr float kTitleHeightFactor = 0.9f;

}  // namespace

std::string MenuScreenParts::bitmapFontName() {
    // Comparing with 1.99 lets a factor that rounding left just below 2 still select the hd font.
    return engine::Director::getInstance()->getContentScaleFactor() > 1.99f ? "corvaneFont-hd.fnt" : "corvaneFont.fnt";
}

float MenuScreenParts::buttonUnit() { return engine::Director::getInstance()->getVisibleSize().height / 400; }

engine::LabelBMFont* MenuScreenParts::addTitle(engine::Node* layer, const std::string& text, float heightShare) {
    engine::LabelBMFont* title = engine::LabelBMFont::create(text, bitmapFontName());
    if (!title) return nullptr;
    layOutTitle(title, heightShare);
    layer->addChild(title, 1);
    return title;
}

void MenuScreenParts::layOutTitle(engine::LabelBMFont* title, float heightShare) {
    if (!title) return;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size label = title->getContentSize();
    // On a 1600 x 900 screen a 480 x 50 label gets k = 960 / 480 = 2; with heightShare 0.5 its y
    // is (900 - 50) * 0.9 = 765.
    const float k = label.width > 0 ? layoutWidth() * kTitleWidthShare / label.width : 1.0f;
    title->setScale(k);
    title->setPosition(size.width * 0.5f + origin.x,
                       (size.height - k * label.height * heightShare) * kTitleHeightFactor);
}

CorvaneSoundMenuItemImage* MenuScreenParts::addCloseButton(engine::Node* layer, engine::MenuItem::Callback callback) {
    CorvaneSoundMenuItemImage* button = CorvaneSoundMenuItemImage::create();
    if (!button) return nullptr;
    button->setNormalImage(CorvaneGameUtility::sprite(kCloseImage));
    button->setSelectedImage(CorvaneGameUtility::sprite(kCloseImage));
    button->setCallback(std::move(callback));
    layOutCloseButton(button);
    engine::Menu* menu = engine::Menu::create(button);
    // With the menu at the origin, the position set by layOutCloseButton counts from the layer's
    // corner.
    menu->setPosition(0, 0);
    layer->addChild(menu, 1);
    return button;
}

void MenuScreenParts::layOutCloseButton(CorvaneSoundMenuItemImage* button) {
    if (!button) return;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const float u = buttonUnit();
    // Renewed together with the scale; otherwise the next press would ease the button to sizes
    // meant for the old screen.
    button->expandImageWhenSelected(u * 1.2f, u);
    button->setScale(u);
    const engine::Size bs = button->getContentSize();
    // A share of 0.6 puts the centre half a button plus a tenth from the edges: 60 points for a
    // button drawn 100 wide, leaving 10 free.
    button->setPosition(size.width - u * bs.width * 0.6f, size.height - u * bs.height * 0.6f);
}

void MenuScreenParts::fillScreen(engine::Sprite* picture, const engine::Size& visibleSize, const engine::Vec2& origin) {
    picture->setPosition(visibleSize.width * 0.5f + origin.x, visibleSize.height * 0.5f + origin.y);
    const engine::Size content = picture->getContentSize();
    if (content.width > 0 && content.height > 0) {
        // Each axis has its own scale, so the picture fills the screen without bars but may be
        // stretched.
        picture->setScaleX(visibleSize.width / content.width);
        picture->setScaleY(visibleSize.height / content.height);
    }
}

float MenuScreenParts::layoutWidth() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    // Height x 16 / 9 in this order is exact for 16:9 screens, so they keep the width exactly.
    return std::min(size.width, size.height * 16.0f / 9.0f);
}
