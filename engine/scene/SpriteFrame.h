#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// A named part of a texture that a sprite can show: the texture (retained), the rectangle it
/// covers in texture pixels (origin at the top-left pixel, y growing downwards, as sheet tools write
/// it) and the size in points a sprite showing it gets.
///
/// A rotated frame is stored in the sheet turned 90 degrees clockwise: `rectInPixels` still has the
/// sprite's own width and height, and the area it covers in the texture is `height` x `width`.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels);
    /// `originalSizeInPixels` is the size of the image before a sheet tool trimmed it.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Size& originalSizeInPixels);
    /// `texture` must not be null.
    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rectInPixels_; }
    /// The rectangle in points: the one in pixels divided by the texture's content scale factor.
    Rect getRect() const;
    bool isRotated() const { return rotated_; }
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    /// In points.
    Size getOriginalSize() const;
    /// The size in points of a sprite showing this frame.
    Size getContentSize() const { return getRect().size; }

private:
    RefPtr<Texture2D> texture_;
    Rect rectInPixels_;
    bool rotated_ = false;
    Size originalSizeInPixels_;
};

}  // namespace engine
