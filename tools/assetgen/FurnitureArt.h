#pragma once

#include <string>
#include <vector>

#include "AssetSpecs.h"

namespace assetgen {

/// Race furniture of the vehicle sheet: start-light pole and lamps, start/finish banner, the
/// scoreboard post, and the track-side sign boards and posts the level scripts put up.
std::vector<FrameSpec> furnitureFrames();

/// Frame names the level scripts' `sign` command may use.
std::vector<std::string> signBoardNames();
std::vector<std::string> signPostNames();

}  // namespace assetgen
