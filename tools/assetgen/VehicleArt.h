#pragma once

#include <vector>

#include "AssetSpecs.h"

namespace assetgen {

/// The snowmobile's own frames: body, ski, front suspension, two track frames, idler wheel, blank marker.
std::vector<FrameSpec> snowmobileFrames();

}  // namespace assetgen
