#pragma once

#include <map>
#include <string>
#include <vector>

#include "AssetSpecs.h"
#include "OutputFolder.h"

namespace assetgen {

/// Everything the game ships as artwork: the sprite sheets, the standalone pictures and the fonts.
class AssetGenerator {
public:
    AssetGenerator();

    const std::vector<SheetSpec>& sheets() const { return sheets_; }
    const std::vector<ImageSpec>& images() const { return images_; }
    /// Frames of the vehicle sheet by name (for previews).
    std::map<std::string, const FrameSpec*> vehicleFrames() const;

    /// Renders every asset into `out` (nothing is written yet); false with a message on failure.
    bool generate(OutputFolder& out) const;

private:
    std::vector<SheetSpec> sheets_;
    std::vector<ImageSpec> images_;
};

}  // namespace assetgen
