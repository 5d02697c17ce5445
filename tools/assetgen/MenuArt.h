#pragma once

#include <vector>

#include "AssetSpecs.h"

namespace assetgen {

/// Menu, selection-screen and options-popover pictures: backgrounds, area cards, buttons, slider
/// parts and icons.
std::vector<ImageSpec> menuImages();

}  // namespace assetgen
