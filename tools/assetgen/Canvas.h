#pragma once

#include <cairo.h>

#include <functional>

#include "Image.h"

namespace assetgen {

/// Draws one picture in points with y pointing up and (0, 0) at the bottom-left, the way the game
/// places sprites; the canvas maps points to pixels at the requested scale.
using DrawFn = std::function<void(cairo_t*)>;

/// Renders `draw` into a transparent picture of (width x height) points at `scale` pixels per point.
Image renderPicture(int width, int height, int scale, const DrawFn& draw);

/// Converts a premultiplied Cairo image surface to a straight-alpha picture.
Image imageFromSurface(cairo_surface_t* surface);

}  // namespace assetgen
