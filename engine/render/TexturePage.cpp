/*
 * Packs small images into one large texture. The packer hands out a rectangle for the image plus
 * its border, the padded copy is written there, and the image's texture is then told its position
 * without the border. Releasing space reverses that inset, so both directions must use the same
 * border.
 */
#include "engine/render/TexturePage.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

TexturePage* TexturePage::create(int size) { return createAutoreleased<TexturePage>(size); }

bool TexturePage::init(int size) {
    // With a border of 1, a side of 2 would be all border; 3 is the smallest that holds a pixel.
    if (size <= 2 * kBorder) return false;
    Texture2D* texture =
        Texture2D::createWithPixels(std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0), size, size);
    if (!texture) return false;
    texture_ = texture;
    packer_ = ShelfPacker(size, size);
    return true;
}

bool TexturePage::place(Texture2D& texture) {
    if (!texture_ || texture.getPage() || &texture == texture_) return false;
    const int width = texture.getPixelsWide();
    const int height = texture.getPixelsHigh();
    if (width <= 0 || height <= 0) return false;
    PixelRect space;
    if (!packer_.allocate(width + 2 * kBorder, height + 2 * kBorder, space)) return false;

    // The image with each edge row and column repeated once around it.
    const int paddedWidth = space.width;
    std::vector<uint8_t> padded(static_cast<size_t>(paddedWidth) * space.height * 4);
    const std::vector<uint8_t>& pixels = texture.getPixels();
    for (int y = 0; y < space.height; ++y) {
        // Clamping makes the border: for a height of 4, y from 0 to 5 reads rows 0, 0, 1, 2, 3, 3.
        const int sourceY = std::clamp(y - kBorder, 0, height - 1);
        for (int x = 0; x < paddedWidth; ++x) {
            const int sourceX = std::clamp(x - kBorder, 0, width - 1);
            const size_t from = (static_cast<size_t>(sourceY) * width + sourceX) * 4;
            const size_t to = (static_cast<size_t>(y) * paddedWidth + x) * 4;
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        padded.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    if (!texture_->writePixels(space, padded)) {
        // Without this the rectangle would stay taken with no texture to give it back.
        packer_.release(space);
        return false;
    }
    texture.setPage(this, {space.x + kBorder, space.y + kBorder, width, height});
    return true;
}

void TexturePage::releaseSpace(const PixelRect& rect) {
    // An image of 10 by 6 at (1, 1) gives back 12 by 8 at (0, 0), the rectangle allocated for it.
    packer_.release({rect.x - kBorder, rect.y - kBorder, rect.width + 2 * kBorder, rect.height + 2 * kBorder});
}

}  // namespace engine
