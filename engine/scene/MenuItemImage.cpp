/*
 * Builds the sprites of a pressable item from image files or cached sprite frames and hands them
 * to MenuItemSprite, which decides which one is showing. File names travel through create into
 * init, while frame names are turned into sprites first and then given to the setters of an item
 * made empty. On both paths the normal image is made first, and its absence stops the creation;
 * the other two may be null.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {
namespace {

Sprite* spriteOfFile(const std::string& name) { return name.empty() ? nullptr : Sprite::create(name); }

Sprite* spriteOfFrame(const std::string& name) {
    return name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name);
}

}  // namespace

MenuItemImage* MenuItemImage::create() { return createAutoreleased<MenuItemImage>(); }

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    // The explicit empty string picks the overload with three names and means that there is no
    // disabled image.
    return create(normalImage, selectedImage, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    return createAutoreleased<MenuItemImage>(normalImage, selectedImage, disabledImage, std::move(callback));
}

MenuItemImage* MenuItemImage::createWithSpriteFrameNames(const std::string& normalFrame,
                                                         const std::string& selectedFrame,
                                                         const std::string& disabledFrame, Callback callback) {
    // The normal sprite is made before the item, so a failure returns null without an item having
    // been set up.
    Sprite* normal = spriteOfFrame(normalFrame);
    if (!normal) return nullptr;
    auto* item = create();
    item->setCallback(std::move(callback));
    item->setNormalImage(normal);
    item->setSelectedImage(spriteOfFrame(selectedFrame));
    item->setDisabledImage(spriteOfFrame(disabledFrame));
    return item;
}

bool MenuItemImage::init() { return MenuItemSprite::init(); }

bool MenuItemImage::init(const std::string& normalImage, const std::string& selectedImage,
                         const std::string& disabledImage, Callback callback) {
    // Tested before the other two are made, so the selected and disabled images are not loaded for
    // an item that cannot exist.
    Sprite* normal = spriteOfFile(normalImage);
    if (!normal) return false;
    return MenuItemSprite::init(normal, spriteOfFile(selectedImage), spriteOfFile(disabledImage), std::move(callback));
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) { setNormalImage(Sprite::createWithSpriteFrame(frame)); }

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

}  // namespace engine
