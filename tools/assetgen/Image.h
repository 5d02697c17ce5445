#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

/// A straight-alpha RGBA picture, rows top to bottom: what PNG and JPEG files hold.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}

    uint8_t* pixel(int x, int y) {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    const uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }

    /// Copies `src` with its top-left corner at (x, y); `src` must fit inside.
    void blit(const Image& src, int x, int y);
    /// Repeats the border pixels of the rectangle `margin` pixels outwards, so linear filtering at
    /// a frame's edge never samples a neighbouring frame or transparent padding.
    void extrudeRect(int x, int y, int w, int h, int margin);
};

/// PNG bytes without any time or text chunk, so the same picture always gives the same bytes.
std::string encodePng(const Image& image);
/// Baseline JPEG bytes of the picture (alpha is dropped), quality 0..100.
std::string encodeJpeg(const Image& image, int quality);

}  // namespace assetgen
