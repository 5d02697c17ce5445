#pragma once

#include <string>
#include <vector>

#include "SheetPacker.h"

namespace assetgen {

/// Writes the frames file of a sprite sheet: an XML property list with `frames` (name -> integer
/// x, y, w, h in texture pixels, origin at the top-left) and `metadata` (`texture`, `size` as "{w,h}").
class PlistWriter {
public:
    static std::string framesFile(const std::vector<std::string>& names, const std::vector<PackedRect>& pixelRects,
                                  const std::string& textureFileName, int textureWidth, int textureHeight);
    /// Escapes &, <, > and quotes for XML text.
    static std::string escape(const std::string& text);
};

}  // namespace assetgen
