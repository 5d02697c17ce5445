#pragma once

#include <cstddef>

#include "engine/base/Geometry.h"

/// The track's ground line as the autopilot reads it: the level's polyline, whose first two points
/// are the start wall and whose later points grow strictly in x. Holds no copy of the points.
class AutopilotGround {
public:
    AutopilotGround(const engine::Point* points, size_t count) : points_(points), count_(count) {}

    /// False when there is no ground to read (fewer than three points).
    bool isUsable() const { return points_ && count_ >= 3; }
    /// Height of the ground line at x; left of the track its first height, right of it its last.
    double heightAt(double x) const;
    /// The highest the ground line reaches between x0 and x1 (x0 <= x1): what a vehicle spanning
    /// them rests on, so a gap narrower than the span does not swallow it.
    double highestBetween(double x0, double x1) const;
    /// Angle in radians (counter-clockwise, as the chassis's) of the line between the ground at
    /// x - behind and at x + ahead.
    double slopeAngleAt(double x, double behind, double ahead) const;

private:
    const engine::Point* points_;
    size_t count_;
};
