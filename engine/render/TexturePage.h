#pragma once

#include <cstddef>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/ShelfPacker.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// One texture shared by many small images, so that quads drawn from different images in a row
/// still bind one texture and batch into one draw call. Each image sits inside a border of one
/// pixel copied from its own edge pixels: linear filtering at the image's edge then reads what it
/// would read from a texture of its own clamped to the edge, so it draws the same pixels.
/// A placed texture keeps its own pixels too (for headless runs and anything that reads them) and
/// retains the page; it gives its space back when it goes or its pixels change.
class TexturePage : public Ref {
public:
    /// A transparent page `size` pixels a side; null if the size is unusable.
    static TexturePage* create(int size);

    /// Copies `texture`'s pixels onto the page and tells the texture where they are; false (and
    /// the texture is left as it was) when there is no room or it is already on a page.
    bool place(Texture2D& texture);
    /// Gives back the space of an image placed at `rect` (without its border).
    void releaseSpace(const PixelRect& rect);

    /// The page's own texture, which the renderer uploads and binds.
    Texture2D* getTexture() const { return texture_.get(); }
    std::size_t getImageCount() const { return packer_.getAllocatedCount(); }
    int getSize() const { return packer_.getWidth(); }

    /// Pixels around each image.
    static constexpr int kBorder = 1;

    TexturePage() : packer_(0, 0) {}
    bool init(int size);

private:
    RefPtr<Texture2D> texture_;
    ShelfPacker packer_;
};

}  // namespace engine
