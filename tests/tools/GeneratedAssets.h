#pragma once

#include <map>
#include <string>

#include "Image.h"

namespace assetgen_test {

/// Bytes of a file the build generated, or empty when it is missing.
std::string generatedFile(const std::string& name);
/// The generated picture decoded, or an empty image.
assetgen::Image generatedImage(const std::string& name);

struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// A frames file read with tinyxml2: frame rectangles by name, texture name and "{w,h}" size.
struct FramesFile {
    bool ok = false;
    std::map<std::string, FrameRect> frames;
    std::string texture;
    std::string size;
};

FramesFile readFramesFile(const std::string& name);

}  // namespace assetgen_test
