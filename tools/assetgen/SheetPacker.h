#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct PackedRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct PackedSheet {
    int width = 0;                  ///< texture width in points, a power of two
    int height = 0;                 ///< texture height in points, a power of two
    std::vector<PackedRect> rects;  ///< in the order of the sizes given
};

/// Shelf packer in points. Every frame keeps `padding` empty points around it, which the sheet
/// fills with extruded edge pixels. The layout depends only on the sizes, so the "-hd" sheet is
/// the same layout with every number doubled.
class SheetPacker {
public:
    /// `sizes` are (w, h) pairs; gives an empty sheet (width 0) when nothing fits in maxSide.
    static PackedSheet pack(const std::vector<std::pair<int, int>>& sizes, int padding, int maxSide);
};

}  // namespace assetgen
