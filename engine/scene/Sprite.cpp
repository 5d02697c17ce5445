/*
 * Builds sprites from image files, textures or sprite frames, and turns what a sprite shows into
 * one textured, coloured quad. The create functions lead to the init overloads, which run the
 * plain init first and then set the texture and rectangle through setTextureRect or
 * setDisplayFrame. The shown rectangle is stored in texture pixels with a rotation flag, while
 * public rectangles and the content size are in points, so the content scale factor is applied on
 * the way in and out. getQuad reads that state afresh at each call, both for the sprite's own draw
 * and for a batch node. Changes to texture, frame or children first ask getBatchNode whether a
 * batch node restricts them.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {
namespace {

// Adding 127 before the division rounds to the nearest value instead of down: channel 200 at alpha
// 127 gives (25400 + 127) / 255 = 100, where plain division gives 99. Alpha 255 returns the
// channel unchanged.
uint8_t premultiplied(uint8_t channel, uint8_t alpha) {
    return static_cast<uint8_t>((static_cast<unsigned>(channel) * alpha + 127) / 255);
}

}  // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& imageFile) { return createAutoreleased<Sprite>(imageFile); }

Sprite* Sprite::create(const std::string& imageFile, const Rect& rect) {
    return createAutoreleased<Sprite>(imageFile, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createAutoreleased<Sprite>(texture, Rect(Vec2(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createAutoreleased<Sprite>(texture, rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) { return createAutoreleased<Sprite>(frame); }

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::init(const std::string& imageFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) return false;
    return init(texture, Rect(Vec2(), texture->getContentSize()));
}

bool Sprite::init(const std::string& imageFile, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    return texture && init(texture, rect);
}

// The texture is assigned directly because setTextureRect, called next, needs its scale factor to
// convert the rectangle to pixels.
bool Sprite::init(Texture2D* texture, const Rect& rect) {
    if (!texture || !init()) return false;
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::init(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setDisplayFrame(frame);
    return true;
}

// Climbs through an unbroken chain of sprites. Sprite under sprite under batch node finds the
// batch node, but a plain node in between ends the search with null, because that node is visited
// and drawn in the ordinary way.
SpriteBatchNode* Sprite::getBatchNode() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* batch = dynamic_cast<SpriteBatchNode*>(p)) return batch;
        if (!dynamic_cast<Sprite*>(p)) return nullptr;
    }
    return nullptr;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (SpriteBatchNode* batch = getBatchNode(); batch && texture != batch->getTexture()) {
        log("Sprite: a sprite in a batch node keeps the batch node's texture; new texture ignored");
        return;
    }
    // Must be read before the assignment below, which replaces the old pointer. Only a sprite
    // going from no texture to one takes the whole image; otherwise the pixel rectangle, rotation
    // flag and content size stay as they were.
    const bool hadTexture = texture_ != nullptr;
    texture_ = texture;
    if (!hadTexture && texture_) setTextureRect(Rect(Vec2(), texture_->getContentSize()));
}

// With a scale factor of 2, a rectangle at (10, 5) of 20 x 30 points is stored as (20, 10) and 40
// x 60 pixels, while the content size becomes 20 x 30. Without a texture the director's factor
// stands in. Any earlier rotation is cleared.
void Sprite::setTextureRect(const Rect& rect) {
    const float factor =
        texture_ ? texture_->getContentScaleFactor() : Director::getInstance()->getContentScaleFactor();
    setTextureRectInPixels(Rect(rect.origin * factor, rect.size * factor), false);
    setContentSize(rect.size);
}

// Leaves the content size alone, so each caller sets it afterwards in points.
void Sprite::setTextureRectInPixels(const Rect& rectInPixels, bool rotated) {
    rectInPixels_ = rectInPixels;
    rectRotated_ = rotated;
}

Rect Sprite::getTextureRect() const {
    const float factor =
        texture_ ? texture_->getContentScaleFactor() : Director::getInstance()->getContentScaleFactor();
    return {rectInPixels_.origin * (1 / factor), rectInPixels_.size * (1 / factor)};
}

// The batch check comes before any assignment, so a refused frame leaves the sprite wholly
// unchanged. The texture is set directly, since setTexture would first show the whole image on a
// sprite that had none.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    if (SpriteBatchNode* batch = getBatchNode(); batch && frame->getTexture() != batch->getTexture()) {
        log("Sprite: the frame is on another texture than the sprite's batch node; frame ignored");
        return;
    }
    texture_ = frame->getTexture();
    setTextureRectInPixels(frame->getRectInPixels(), frame->isRotated());
    setContentSize(frame->getContentSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRectInPixels() == rectInPixels_ &&
           frame->isRotated() == rectRotated_;
}

// The shown size is passed as the original size too, so the original size of a trimmed frame is
// not carried over from setDisplayFrame.
SpriteFrame* Sprite::displayFrame() const {
    if (!texture_) return nullptr;
    return SpriteFrame::createWithTexture(texture_.get(), rectInPixels_, rectRotated_, rectInPixels_.size);
}

// The corners come from the texture rectangle in points, not from the content size. Without a
// texture, only the positions and colours are filled from the sprite.
Quad Sprite::getQuad() const {
    Quad quad;
    const Rect rect = getTextureRect();
    quad.bl.x = 0;
    quad.bl.y = 0;
    quad.br.x = rect.size.width;
    quad.br.y = 0;
    quad.tl.x = 0;
    quad.tl.y = rect.size.height;
    quad.tr.x = rect.size.width;
    quad.tr.y = rect.size.height;

    const Color3B color = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    const Color4B vertexColor(premultiplied(color.r, opacity), premultiplied(color.g, opacity),
                              premultiplied(color.b, opacity), opacity);
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = vertexColor;

    if (texture_) {
        const float width = static_cast<float>(texture_->getPixelsWide());
        const float height = static_cast<float>(texture_->getPixelsHigh());
        // A rotated rectangle lies in the texture turned a quarter clockwise: it covers h x w pixels.
        const float coveredWidth = rectRotated_ ? rectInPixels_.size.height : rectInPixels_.size.width;
        const float coveredHeight = rectRotated_ ? rectInPixels_.size.width : rectInPixels_.size.height;
        // Texture v grows downwards, so top is the smaller value. A rotated 40 x 20 rectangle at
        // (100, 50) in a 256 x 256 texture covers 20 x 40 pixels: u runs from 100/256 to 120/256
        // and v from 50/256 to 90/256.
        const float left = rectInPixels_.origin.x / width;
        const float right = (rectInPixels_.origin.x + coveredWidth) / width;
        const float top = rectInPixels_.origin.y / height;
        const float bottom = (rectInPixels_.origin.y + coveredHeight) / height;
        auto setCoordinates = [](Vertex& vertex, float u, float v) {
            vertex.u = u;
            vertex.v = v;
        };
        // Undoes the clockwise turn: the sprite's bottom edge is read down the left side of the
        // covered area, its top edge down the right side.
        if (rectRotated_) {
            setCoordinates(quad.bl, left, top);
            setCoordinates(quad.br, left, bottom);
            setCoordinates(quad.tl, right, top);
            setCoordinates(quad.tr, right, bottom);
        } else {
            setCoordinates(quad.bl, left, bottom);
            setCoordinates(quad.br, right, bottom);
            setCoordinates(quad.tl, left, top);
            setCoordinates(quad.tr, right, top);
        }
    }
    auto swapCoordinates = [](Vertex& a, Vertex& b) {
        std::swap(a.u, b.u);
        std::swap(a.v, b.v);
    };
    // Only texture coordinates change places, after rotation has been resolved, so a flip follows
    // the sprite's own axes for rotated frames too. Both flips together turn the image by half a
    // turn.
    if (flipX_) {
        swapCoordinates(quad.bl, quad.br);
        swapCoordinates(quad.tl, quad.tr);
    }
    if (flipY_) {
        swapCoordinates(quad.bl, quad.tl);
        swapCoordinates(quad.br, quad.tr);
    }
    return quad;
}

// Outside a batch node any child is accepted here; if this sprite later joins one,
// SpriteBatchNode::addChild checks the whole subtree then.
void Sprite::addChild(Node* child, int zOrder, int tag) {
    if (SpriteBatchNode* batch = getBatchNode(); batch && !batch->canDraw(child)) return;
    Node::addChild(child, zOrder, tag);
}

void Sprite::draw(Renderer& renderer) {
    if (!texture_) return;
    const Quad quad = getQuad();
    renderer.drawQuads(&quad, 1, texture_.get(), blendFunc_);
}

}  // namespace engine
