#include "app/desktop/FrameTimeStats.h"

#include <algorithm>
#include <cmath>

void FrameTimeStats::add(double milliseconds) {
    if (!std::isfinite(milliseconds) || milliseconds < 0) return;
    times.push_back(milliseconds);
    sortedValid = false;
}

double FrameTimeStats::percentile(double percent) const {
    if (times.empty()) return 0;
    if (!sortedValid) {
        sorted = times;
        std::sort(sorted.begin(), sorted.end());
        sortedValid = true;
    }
    if (!(percent > 0)) return sorted.front();
    if (percent >= 100) return sorted.back();
    // Rank ceil(p / 100 * n), counted from 1; the small allowance keeps 95 % of 20 frames at rank
    // 19 where the division comes out a hair above it.
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(sorted.size()) - 1e-9);
    const size_t index = static_cast<size_t>(std::max(1.0, rank)) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}
