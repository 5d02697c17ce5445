/*
 * Copies a framebuffer into memory, turning it top row first, and hands the pixels out singly or
 * as a PNG. Rows are packed at four bytes per pixel without padding, a layout that reading, lookup
 * and writing all rely on.
 */
#include "engine/render/PixelBuffer.h"

#include <GLES2/gl2.h>
#include <stb_image_write.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLStateCache.h"

namespace engine {

Color4B PixelBuffer::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // In a buffer 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. The casts keep the product
    // out of int range limits.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

PixelBuffer PixelBuffer::readFramebuffer(int width, int height) {
    PixelBuffer buffer;
    if (width <= 0 || height <= 0) return buffer;
    buffer.width = width;
    buffer.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    // An alignment of 8 left by other code would pad a 3-pixel row from 12 to 16 bytes and overrun
    // `bottomUp`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    checkGLError("PixelBuffer::readFramebuffer");
    // GL reads from the bottom row up.
    buffer.rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(&buffer.rgba[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row],
                    row);
    }
    return buffer;
}

bool PixelBuffer::writePng(const std::string& path) const {
    if (empty()) {
        log("PixelBuffer: no pixels to write to \"%s\"", path.c_str());
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        log("PixelBuffer: cannot write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
