#pragma once

#include "AssetSpecs.h"

namespace assetgen {

/// Size of each parallax layer frame in points; the game stretches it over twice the screen width.
/// 1020 + the sheet's padding fills a 1024-wide texture exactly.
constexpr int kMountainWidth = 1020;
constexpr int kMountainHeight = 320;

/// "mountain<area>" with "front.png", "middle.png" and "back.png": 1 snowy alpine peaks,
/// 2 forested mountains, 3 a river valley. Every layer is flat at both side edges so it runs on
/// smoothly into its own mirror image.
SheetSpec mountainSheet(int area);

/// Draws one layer (0 front, 1 middle, 2 back) of an area into a (width x height) box, for the
/// menu pictures that show the same scenery.
void drawMountainLayer(cairo_t* cr, int area, int layer, double width, double height);

}  // namespace assetgen
