#include "game/race/TrackCoverLine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kNothing = -std::numeric_limits<float>::infinity();
// Pixels of room kept at the top of the covered part and at the window's bottom, and where two
// bands overlap (their overlap is only a few pixels when the camera is far out): GL snaps vertices
// to at least a sixteenth of a pixel, and the tie rules along edges decide only points on them, so
// a quarter of a pixel keeps every pixel centre strictly inside a band.
constexpr float kMargin = 1;
constexpr float kSeamMargin = 0.25f;

struct Point {
    float x, y;
};

/// An edge of a band: its points in window pixels, strictly left to right.
using Edge = std::vector<Point>;

/// The height of `edge` at each pixel column's centre, or false if it does not span the window.
bool heightsAt(const Edge& edge, int width, std::vector<float>& heights) {
    if (edge.size() < 2 || edge.front().x > 0 || edge.back().x < static_cast<float>(width)) return false;
    heights.resize(static_cast<size_t>(width));
    size_t segment = 0;
    for (int p = 0; p < width; ++p) {
        const float x = static_cast<float>(p) + 0.5f;
        while (segment + 2 < edge.size() && edge[segment + 1].x < x) ++segment;
        const Point& a = edge[segment];
        const Point& b = edge[segment + 1];
        heights[static_cast<size_t>(p)] = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return true;
}

float cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

float TrackCoverLine::coveredBelow(const Band* bands, int bandCount, int width, int height) {
    if (!bands || bandCount <= 0 || width <= 0 || height <= 0) return kNothing;
    std::vector<float> top, bottom, previousBottom;
    float line = std::numeric_limits<float>::infinity();
    for (int b = 0; b < bandCount; ++b) {
        const Band& band = bands[b];
        if (!band.vertices || band.vertexCount < 4 || band.vertexCount % 2 != 0) return kNothing;
        // Edges left to right at one depth each run left to right on the screen too (the camera
        // looks straight at the track), so the columns in the window can be found by halving.
        if (!band.edgesRunLeftToRight) return kNothing;
        const unsigned columns = band.vertexCount / 2;
        const StripVertex* v = band.vertices;
        bool behindEye = false;
        auto project = [&](unsigned index) {
            float clip[4];
            band.modelViewProjection.transform(v[index].x, v[index].y, v[index].z, clip);
            if (!(clip[3] > 0) || !std::isfinite(clip[0]) || !std::isfinite(clip[1])) behindEye = true;
            return Point{(clip[0] / clip[3] + 1) * 0.5f * static_cast<float>(width),
                         (clip[1] / clip[3] + 1) * 0.5f * static_cast<float>(height)};
        };
        // The first column whose right side reaches into the window, and the columns after it up to
        // the first that starts beyond the window's right: the quads the window sees.
        unsigned lo = 0, hi = columns - 1;
        while (lo < hi) {
            const unsigned mid = lo + (hi - lo) / 2;
            if (std::max(project(2 * (mid + 1)).x, project(2 * (mid + 1) + 1).x) < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        Edge upper, lower;
        for (unsigned k = lo; k < columns; ++k) {
            const Point up = project(2 * k);
            const Point down = project(2 * k + 1);
            upper.push_back(up);
            lower.push_back(down);
            if (std::min(up.x, down.x) > static_cast<float>(width)) break;
        }
        if (behindEye) return kNothing;
        // Left to right, and each column's quad convex with its upper edge above its lower one, so
        // that the strip's two triangles a column cover the region between the two edges.
        for (size_t k = 0; k + 1 < upper.size(); ++k) {
            if (!(upper[k + 1].x > upper[k].x) || !(lower[k + 1].x > lower[k].x)) return kNothing;
            const Point quad[4] = {upper[k], upper[k + 1], lower[k + 1], lower[k]};
            for (int c = 0; c < 4; ++c) {
                if (!(cross(quad[c], quad[(c + 1) % 4], quad[(c + 2) % 4]) < 0)) return kNothing;
            }
        }
        if (!heightsAt(upper, width, top) || !heightsAt(lower, width, bottom)) return kNothing;
        for (int p = 0; p < width; ++p) {
            const size_t i = static_cast<size_t>(p);
            if (b == 0) {
                line = std::min(line, top[i] - kMargin);
            } else if (!(previousBottom[i] <= top[i] - kSeamMargin)) {
                return kNothing;  // a gap, or too thin an overlap, between this band and the one above
            }
        }
        previousBottom.swap(bottom);
    }
    for (float y : previousBottom) {
        if (!(y <= -kMargin)) return kNothing;  // the lowest band stops inside the window
    }
    return std::min(line, static_cast<float>(height));
}
