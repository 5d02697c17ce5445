#include "engine/platform/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float positiveOr1(float value) { return value > 0 && std::isfinite(value) ? value : 1.0f; }

}  // namespace

float WindowFit::contentScaleFor(float requested, float density) {
    if (requested > 0 && std::isfinite(requested)) return requested;
    return density >= 2.0f && std::isfinite(density) ? 2.0f : 1.0f;
}

Size WindowFit::windowSizeFor(Size points, float scale, float density, Size usable, Size borders) {
    // Screen coordinates per point: a forced scale of 2 on a display of 1 wants twice the coordinates.
    const double perPoint = static_cast<double>(positiveOr1(scale)) / positiveOr1(density);
    double width = std::max(1.0, static_cast<double>(points.width) * perPoint);
    double height = std::max(1.0, static_cast<double>(points.height) * perPoint);
    if (!std::isfinite(width) || !std::isfinite(height)) width = height = 1;
    const double roomWidth = static_cast<double>(usable.width) - std::max(0.0f, borders.width);
    const double roomHeight = static_cast<double>(usable.height) - std::max(0.0f, borders.height);
    if (usable.width > 0 && usable.height > 0 && roomWidth >= 1 && roomHeight >= 1 &&
        (width > roomWidth || height > roomHeight)) {
        const double shrink = std::min(roomWidth / width, roomHeight / height);
        // Rounded down, so the shrunk window never overhangs the usable area by a fraction.
        width = std::max(1.0, std::floor(width * shrink + 1e-6));
        height = std::max(1.0, std::floor(height * shrink + 1e-6));
    } else {
        width = std::max(1.0, std::round(width));
        height = std::max(1.0, std::round(height));
    }
    return {static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace engine
