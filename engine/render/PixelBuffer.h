#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

/// RGBA8 pixels read back from a framebuffer, top row first (as image files store them).
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    /// The pixel at column `x` and row `y` counted from the top; transparent black outside.
    Color4B at(int x, int y) const;

    /// Reads the bound framebuffer's lower-left `width` x `height` pixels (a GL context must be current).
    static PixelBuffer readFramebuffer(int width, int height);
    /// Writes the pixels as a PNG file; false, with a log line, if the file cannot be written.
    bool writePng(const std::string& path) const;
};

}  // namespace engine
