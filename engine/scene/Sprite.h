#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;

/// A node that shows a rectangle of a texture: a whole image, a part of it, or a sprite frame.
/// Its content size is the size in points of what it shows. It draws one quad with its displayed
/// colour and opacity (cascaded from its ancestors), mirrored by the flip flags. A sprite whose
/// parent is a SpriteBatchNode (or a sprite in one) is drawn by that batch node instead.
///
/// Depth: a sprite drawn on its own gets its vertex depth from the renderer's node transform, like
/// any node. A batched sprite is not visited, so the batch node puts the sprite's own vertex depth
/// into its vertices (z): inside a batch, depths are not added up over parent sprites.
class Sprite : public Node {
public:
    /// A sprite without a texture; it draws nothing until it gets one.
    static Sprite* create();
    /// The whole image (a resource name); null, with a log line, if it is missing or does not decode.
    static Sprite* create(const std::string& imageFile);
    /// `rect` in points of the image.
    static Sprite* create(const std::string& imageFile, const Rect& rect);
    /// The whole texture; null for a null texture.
    static Sprite* createWithTexture(Texture2D* texture);
    /// `rect` in points of the texture; null for a null texture.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    /// Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A frame of the sprite-frame cache; null, with a log line, if the cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool init(const std::string& imageFile);
    bool init(const std::string& imageFile, const Rect& rect);
    bool init(Texture2D* texture, const Rect& rect);
    bool init(SpriteFrame* frame);

    // --- what it shows ------------------------------------------------------------------------
    /// Keeps the texture rectangle; a sprite that had no texture shows the whole new one. Ignored,
    /// with a log line, when the sprite is in a batch node of another texture.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    /// Shows `rect` (points of the texture, origin at its top-left corner); the content size becomes
    /// the rectangle's size.
    void setTextureRect(const Rect& rect);
    /// The shown rectangle in points of the texture.
    Rect getTextureRect() const;
    /// The shown rectangle in texture pixels (for a rotated rectangle: the sprite's width and height).
    const Rect& getTextureRectInPixels() const { return rectInPixels_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    /// Shows `frame` (its texture, rectangle and size). Ignored, with a log line, when the sprite is
    /// in a batch node of another texture; a null frame is ignored.
    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    /// An autoreleased frame of what the sprite shows now; null without a texture.
    SpriteFrame* displayFrame() const;

    /// Mirrors the image left to right; the node's geometry is unchanged.
    void setFlipX(bool flip) { flipX_ = flip; }
    bool isFlipX() const { return flipX_; }
    /// Mirrors the image top to bottom.
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipY() const { return flipY_; }

    /// Default: premultiplied alpha (GL_ONE, GL_ONE_MINUS_SRC_ALPHA). In a batch node the batch
    /// node's blend function is used.
    void setBlendFunc(BlendFunc blend) { blendFunc_ = blend; }
    BlendFunc getBlendFunc() const { return blendFunc_; }

    /// The batch node that draws this sprite (its parent, or that of the sprite it is a child of), or null.
    SpriteBatchNode* getBatchNode() const;

    // --- drawing ------------------------------------------------------------------------------
    /// The quad in the sprite's own space: corners (0, 0) to the texture rectangle's size in points,
    /// z = 0, texture coordinates of the rectangle (flipped and rotated as set), colour the displayed
    /// colour premultiplied by the displayed opacity.
    Quad getQuad() const;

    using Node::addChild;
    /// In a batch node a sprite's children must be sprites of the batch's texture; another texture
    /// is refused with a log line.
    void addChild(Node* child, int zOrder, int tag) override;
    void draw(Renderer& renderer) override;

private:
    void setTextureRectInPixels(const Rect& rectInPixels, bool rotated);

    RefPtr<Texture2D> texture_;
    Rect rectInPixels_;
    bool rectRotated_ = false;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blendFunc_ = BlendFunc::premultipliedAlpha();
};

}  // namespace engine
