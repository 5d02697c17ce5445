/*
 * Holds a texture and a rectangle in its pixels, converting to points on request by dividing by
 * the texture's content scale factor.
 */
#include "engine/scene/SpriteFrame.h"

#include <cassert>

#include "engine/render/Texture2D.h"

namespace engine {

// Makes an unrotated frame that counts as untrimmed: its original size is the rectangle's own.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    return createAutoreleased<SpriteFrame>(texture, rectInPixels, false, rectInPixels.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Size& originalSizeInPixels) {
    return createAutoreleased<SpriteFrame>(texture, rectInPixels, rotated, originalSizeInPixels);
}

// With assertions compiled out, a null texture makes init fail, so the point getters can use
// texture_ unchecked after a successful init.
bool SpriteFrame::init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Size& originalSizeInPixels) {
    assert(texture && "SpriteFrame: a frame needs a texture; check the texture loaded before making frames of it");
    if (!texture) return false;
    texture_ = texture;
    rectInPixels_ = rectInPixels;
    rotated_ = rotated;
    originalSizeInPixels_ = originalSizeInPixels;
    return true;
}

// At factor 2, (64, 32) with 128 x 96 pixels becomes (32, 16) with 64 x 48 points. Rotation does
// not swap width and height.
Rect SpriteFrame::getRect() const {
    const float factor = texture_->getContentScaleFactor();
    return {rectInPixels_.origin.x / factor, rectInPixels_.origin.y / factor, rectInPixels_.size.width / factor,
            rectInPixels_.size.height / factor};
}

Size SpriteFrame::getOriginalSize() const {
    const float factor = texture_->getContentScaleFactor();
    return {originalSizeInPixels_.width / factor, originalSizeInPixels_.height / factor};
}

}  // namespace engine
