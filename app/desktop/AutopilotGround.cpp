/*
 * Reads the track's polyline as a height for a given x, joining neighbouring points by straight
 * lines. The highest point and the slope are both built on heightAt, which needs the points sorted
 * by x because it searches by halving.
 */
#include "app/desktop/AutopilotGround.h"

#include <algorithm>
#include <cmath>

namespace {

// Points 0 and 1 are the start wall, both at x = 0: the ground as a function of x starts at 1.
constexpr size_t kFirstGroundPoint = 1;

}  // namespace

double AutopilotGround::heightAt(double x) const {
    if (!isUsable()) return 0;
    const engine::Point* first = points_ + kFirstGroundPoint;
    const engine::Point* last = points_ + count_ - 1;
    if (x <= first->x) return first->y;
    if (x >= last->x) return last->y;
    // The two returns above leave x strictly inside the line, so both after and the point before
    // it exist.
    const engine::Point* after =
        std::upper_bound(first, last + 1, x, [](double value, const engine::Point& p) { return value < p.x; });
    const engine::Point* before = after - 1;
    const double span = after->x - before->x;
    if (span <= 0) return before->y;
    return before->y + (after->y - before->y) * (x - before->x) / span;
}

double AutopilotGround::highestBetween(double x0, double x1) const {
    double highest = std::max(heightAt(x0), heightAt(x1));
    if (!isUsable()) return highest;
    const engine::Point* end = points_ + count_;
    const engine::Point* p = std::upper_bound(points_ + kFirstGroundPoint, end, x0,
                                              [](double value, const engine::Point& q) { return value < q.x; });
    // Straight pieces peak at their ends, so the two border heights and the points between them
    // are enough.
    for (; p != end && p->x < x1; ++p) highest = std::max(highest, static_cast<double>(p->y));
    return highest;
}

double AutopilotGround::slopeAngleAt(double x, double behind, double ahead) const {
    const double run = behind + ahead;
    if (run <= 0) return 0;
    // With 400 behind, 500 ahead and a rise of 90, this is atan2(90, 900), about 0.1 rad.
    return std::atan2(heightAt(x + ahead) - heightAt(x - behind), run);
}
