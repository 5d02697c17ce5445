#pragma once

#include <vector>

#include "AssetSpecs.h"

namespace assetgen {

/// HUD frames of the vehicle sheet: control buttons, pause button, menu icons and the spray particle.
std::vector<FrameSpec> hudFrames();

/// Standalone HUD and menu pictures drawn with the same icons: "play.png", "configure.png",
/// "redo.png", "highScores.png", "achievements.png", "star.png", "tiltToBalance.png", "gpsMap.png".
std::vector<ImageSpec> hudImages();

/// The icons, drawn into a square of `size` points.
void drawIcon(cairo_t* cr, const char* name, double size);

}  // namespace assetgen
