#pragma once

#include <cstddef>
#include <vector>

/// The times of a run's frames, for the figures a player feels: a steady frame matters more than a
/// fast average, so the slow frames are counted by percentile.
class FrameTimeStats {
public:
    /// Adds one frame's time (milliseconds); a value that is not a finite number of 0 or more is
    /// left out.
    void add(double milliseconds);
    size_t count() const { return times.size(); }

    /// The nearest-rank percentile: the smallest time that at least `percent` of the frames do not
    /// exceed (percent in (0, 100]; the fastest frame for 0 or less, the slowest above 100). 0 with
    /// no frames.
    double percentile(double percent) const;

private:
    std::vector<double> times;
    mutable std::vector<double> sorted;
    mutable bool sortedValid = true;
};
