#pragma once

#include "AssetSpecs.h"
#include "OutputFolder.h"

namespace assetgen {

/// Packs a sheet's frames once in points and renders the normal texture and the "-hd" texture
/// (the same layout at twice the pixels) with their frames files.
class SpriteSheetBuilder {
public:
    /// Empty points kept around every frame and filled with its extruded edge pixels.
    static constexpr int kPadding = 2;
    /// Largest texture side at normal size; the "-hd" texture is twice that.
    static constexpr int kMaxSide = 2048;

    /// Queues "<base>.png", "<base>.plist", "<base>-hd.png", "<base>-hd.plist"; false with a
    /// message when the frames do not fit.
    static bool build(const SheetSpec& sheet, OutputFolder& out);
};

/// Renders a standalone picture and its "-hd" twin into the output folder.
void buildImage(const ImageSpec& image, OutputFolder& out);

}  // namespace assetgen
