#pragma once

#include <map>
#include <string>

#include "AssetSpecs.h"
#include "Image.h"

namespace assetgen {

/// Draws the snowmobile with `riderFrame` in world units (chassis at (0, 300)) as the race places
/// its sprites at the start: scales, anchors, offsets and rotations of the vehicle code.
void drawAssembledSnowmobile(cairo_t* cr, const std::map<std::string, const FrameSpec*>& frames,
                             const std::string& riderFrame);

/// Assembles the snowmobile and its rider from the frames exactly as the game places them at the
/// start of a race (scales, anchors, offsets and rotations of the vehicle code), then outlines the
/// physics shapes on top, so a glance shows whether the art covers the bodies.
Image renderVehiclePreview(const std::map<std::string, const FrameSpec*>& frames, const std::string& riderFrame);

}  // namespace assetgen
