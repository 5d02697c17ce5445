#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

/// One frame of a sprite sheet: its name in the frames file, its content size in points and its art.
struct FrameSpec {
    std::string name;
    int width = 0;
    int height = 0;
    DrawFn draw;
};

/// A sprite sheet: "<baseName>.png" / ".plist" and the "-hd" pair at twice the pixels.
struct SheetSpec {
    std::string baseName;
    std::vector<FrameSpec> frames;
};

enum class ImageFormat { Png, Jpeg };

/// A standalone picture; the "-hd" file goes beside it at twice the pixels.
struct ImageSpec {
    std::string fileName;  ///< e.g. "t1.png"; the "-hd" name is derived from it
    int width = 0;
    int height = 0;
    ImageFormat format = ImageFormat::Png;
    DrawFn draw;
};

/// "button.png" -> "button-hd.png": the game's rule for high-resolution names.
std::string hdName(const std::string& fileName);

}  // namespace assetgen
