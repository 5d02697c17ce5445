/*
 * Lays out menu items in a row or column and turns one touch at a time into selection and
 * activation. A touch is claimed when it begins on a visible, enabled item; moving it reselects
 * whatever lies under it, and ending it activates the selected item. Cancelling the touch or
 * leaving the scene only deselects. trackingTouch_ and selectedItem_ carry this state between the
 * callbacks.
 */
#include "engine/scene/Menu.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/MenuItem.h"

namespace engine {

Menu* Menu::create() { return createAutoreleased<Menu>(); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) { return createAutoreleased<Menu>(items); }

bool Menu::init() {
    if (!Layer::init()) return false;
    const Size window = Director::getInstance()->getWinSize();
    setPosition(window.width * 0.5f, window.height * 0.5f);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setTouchPriority(kDefaultTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!init()) return false;
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

void Menu::addChild(Node* child, int zOrder, int tag) {
    // A null child fails the cast too and is refused. itemForLocation casts children without a
    // check and relies on this test.
    if (!dynamic_cast<MenuItem*>(child)) {
        assert(false && "Menu: only menu items can be added to a menu; put other nodes on the item or beside the menu");
        log("Menu: only menu items can be added to a menu; node not added");
        return;
    }
    Layer::addChild(child, zOrder, tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgotten before the removal, so that no later touch callback uses an item that may be gone.
    // The touch itself stays tracked and can still select another item.
    if (child && child == selectedItem_) selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildren(bool cleanup) {
    selectedItem_ = nullptr;
    Layer::removeAllChildren(cleanup);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starts at minus one padding because the loop adds one per item, while n items have n - 1
    // gaps. Three items of height 40 with padding 10 give 140, so the column runs from 70 down to
    // -70 around the menu's origin.
    float height = -padding;
    for (Node* item : getChildren()) height += item->getContentSize().height * item->getScaleY() + padding;
    float top = height * 0.5f;
    for (Node* item : getChildren()) {
        const float itemHeight = item->getContentSize().height * item->getScaleY();
        // The position is that of the anchor point: with top at 70, height 40 and anchor 0.5, the
        // item goes to y = 50.
        item->setPosition(0, top - itemHeight + item->getAnchorPoint().y * itemHeight);
        top -= itemHeight + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* item : getChildren()) width += item->getContentSize().width * item->getScaleX() + padding;
    // Two items 100 wide with padding 20 span 220, so left starts at -110 and centre-anchored
    // items land at -60 and 60.
    float left = -width * 0.5f;
    for (Node* item : getChildren()) {
        const float itemWidth = item->getContentSize().width * item->getScaleX();
        item->setPosition(left + item->getAnchorPoint().x * itemWidth, 0);
        left += itemWidth + padding;
    }
}

MenuItem* Menu::itemForLocation(const Vec2& worldLocation) const {
    const std::vector<Node*>& children = getChildren();
    // Topmost first: the item drawn last wins where items overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = static_cast<MenuItem*>(*it);
        if (!item->isVisible() || !item->isEnabled()) continue;
        // The touch is converted into the item's own space, so the unscaled content size is the
        // right box to test.
        const Vec2 local = item->convertToNodeSpace(worldLocation);
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::isShownOnScreen() const {
    // A hidden ancestor hides the menu as well, so the whole parent chain is checked.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

void Menu::select(MenuItem* item) {
    // Moving within one item does not repeat its callbacks.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is tracked.
    if (trackingTouch_ || !enabled_ || !isShownOnScreen()) return false;
    MenuItem* item = itemForLocation(touch->getLocation());
    if (!item) return false;
    trackingTouch_ = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!trackingTouch_) return;
    // Off the items this passes null, which deselects; sliding back or onto another item selects
    // again.
    select(itemForLocation(touch->getLocation()));
}

void Menu::onTouchEnded(Touch*) {
    if (!trackingTouch_) return;
    trackingTouch_ = false;
    MenuItem* item = selectedItem_;
    if (!item) return;
    // Cleared before activate(), so the callback finds the menu idle, with no press in progress.
    selectedItem_ = nullptr;
    // The item's callback may replace the scene or take this menu away: keep both alive until done.
    retain();
    item->retain();
    item->unselected();
    item->activate();
    item->release();
    release();
}

void Menu::onTouchCancelled(Touch*) {
    if (!trackingTouch_) return;
    trackingTouch_ = false;
    select(nullptr);
}

void Menu::onExit() {
    // Leaving the scene cancels a press in progress: its touch will not reach this menu again.
    if (trackingTouch_) {
        trackingTouch_ = false;
        select(nullptr);
    }
    Layer::onExit();
}

}  // namespace engine
