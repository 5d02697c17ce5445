/*
 * Copies pixels between pictures in memory and turns finished ones into PNG or JPEG bytes. Copying
 * works on whole four-byte pixels, while both encoders hand their output to one callback that
 * appends each chunk to a string.
 */
#include "Image.h"

#include <stb_image_write.h>

#include <cassert>
#include <cstring>

namespace assetgen {

void Image::blit(const Image& src, int x, int y) {
    assert(x >= 0 && y >= 0 && x + src.width <= width && y + src.height <= height &&
           "blit: the source must lie inside the destination; grow the sheet");
    // Row by row, because the two pictures may differ in width.
    for (int row = 0; row < src.height; ++row) {
        std::memcpy(pixel(x, y + row), src.pixel(0, row), static_cast<size_t>(src.width) * 4);
    }
}

void Image::extrudeRect(int x, int y, int w, int h, int margin) {
    auto clampInt = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    for (int py = y - margin; py < y + h + margin; ++py) {
        if (py < 0 || py >= height) continue;
        for (int px = x - margin; px < x + w + margin; ++px) {
            if (px < 0 || px >= width) continue;
            const bool inside = px >= x && px < x + w && py >= y && py < y + h;
            if (inside) continue;
            // The nearest pixel inside the rectangle is the source: with x = 10, w = 4 and margin
            // = 2, column 8 copies column 10 and column 15 copies column 13. Only pixels outside
            // are written, so the loop order cannot change the result.
            const uint8_t* from = pixel(clampInt(px, x, x + w - 1), clampInt(py, y, y + h - 1));
            std::memcpy(pixel(px, py), from, 4);
        }
    }
}

namespace {

void appendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::string encodePng(const Image& image) {
    std::string bytes;
    stbi_write_png_to_func(appendToString, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    return bytes;
}

std::string encodeJpeg(const Image& image, int quality) {
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        // Composite over black so translucent edges keep the colour they show in game.
        const uint8_t* p = &image.rgba[i * 4];
        // Rounded down: 200 at alpha 128 becomes 100, and alpha 0 gives black.
        for (int c = 0; c < 3; ++c) rgb[i * 3 + static_cast<size_t>(c)] = static_cast<uint8_t>(p[c] * p[3] / 255);
    }
    std::string bytes;
    stbi_write_jpg_to_func(appendToString, &bytes, image.width, image.height, 3, rgb.data(), quality);
    return bytes;
}

}  // namespace assetgen
