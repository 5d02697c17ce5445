#pragma once

#include "engine/base/Geometry.h"

namespace engine {

/// The arithmetic of a window on its display, kept apart from SDL so that it can be checked alone.
/// Screen coordinates are the display's own units (pixels on X11, points on a high-density Mac);
/// the density is the drawable pixels per screen coordinate.
class WindowFit {
public:
    /// Pixels per point: `requested` where it is above 0, otherwise 2 on a display of 2 or more
    /// pixels per screen coordinate and 1 on any other.
    static float contentScaleFor(float requested, float density);

    /// The window size in whole screen coordinates that shows `points` at `scale` pixels per point on
    /// a display of `density`. Where that would not fit in `usable` (the display's usable area) less
    /// `borders` (the frame the window manager adds), it shrinks to fit, keeping its aspect. A usable
    /// area of 0 or less is unknown and shrinks nothing; a density or scale that is not above 0
    /// counts as 1. At least 1 x 1.
    static Size windowSizeFor(Size points, float scale, float density, Size usable, Size borders = Size());
};

}  // namespace engine
