/*
 * Keeps up to three child nodes as alternative pictures of one item and shows the one that fits
 * its state. The setters, press events, enabling and removal of a single child end in
 * updateImagesVisibility, which works the choice out afresh from the current flags and pointers.
 * The child list is what retains the images, so the pointers kept here must be cleared whenever an
 * image leaves it.
 */
#include "engine/scene/MenuItemSprite.h"

#include <cassert>

#include "engine/base/Log.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create() { return createAutoreleased<MenuItemSprite>(); }

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

bool MenuItemSprite::init() {
    if (!MenuItem::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback callback) {
    // A missing normal image is usually a missing file, already reported where it failed to load.
    if (!normal || !init()) return false;
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Setting the current image again must stop here: its parent is already this item, so it would
    // fail the next check.
    if (image == slot) return;
    if (image && image->getParent()) {
        assert(false && "MenuItemSprite: an image can only belong to one item; make another sprite");
        log("MenuItemSprite: the image already has a parent; not used");
        return;
    }
    if (image) {
        Node::addChild(image, kImageZOrder, kNodeTagInvalid);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
    }
    if (slot) {
        // The slot is emptied before the old image is released, and the base removeChild is named
        // so that the override does not refresh visibility in the middle of the swap.
        Node* old = slot;
        slot = nullptr;
        Node::removeChild(old, true);
    }
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normalImage_, image);
    // Removing the normal image leaves the item with its last content size.
    if (normalImage_) setContentSize(normalImage_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabledImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::removeChild(Node* child, bool cleanup) {
    // Taking an image away by hand must not leave the item pointing at it.
    if (child && child == normalImage_) normalImage_ = nullptr;
    if (child && child == selectedImage_) selectedImage_ = nullptr;
    if (child && child == disabledImage_) disabledImage_ = nullptr;
    MenuItem::removeChild(child, cleanup);
    updateImagesVisibility();
}

void MenuItemSprite::removeAllChildren(bool cleanup) {
    // Cleared first, since the base call releases the images; with none left there is no
    // visibility to refresh.
    normalImage_ = selectedImage_ = disabledImage_ = nullptr;
    MenuItem::removeAllChildren(cleanup);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Disabled wins over selected: an item disabled under the finger shows its disabled image, or
    // the normal one if it has none. When the fallback is null too, no image is shown.
    Node* shown = normalImage_;
    if (!isEnabled() && disabledImage_) {
        shown = disabledImage_;
    } else if (isEnabled() && isSelected() && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* image : {normalImage_, selectedImage_, disabledImage_}) {
        if (image) image->setVisible(image == shown);
    }
}

}  // namespace engine
