#include "SheetPacker.h"

#include <algorithm>
#include <numeric>

namespace assetgen {

namespace {

// Packs in shelves of `width`; returns the height used, or -1 when a frame is wider than the sheet.
int packShelves(const std::vector<std::pair<int, int>>& sizes, const std::vector<size_t>& order, int padding, int width,
                std::vector<PackedRect>& rects) {
    int x = 0, y = 0, shelfHeight = 0;
    for (size_t index : order) {
        const int w = sizes[index].first + 2 * padding;
        const int h = sizes[index].second + 2 * padding;
        if (w > width) return -1;
        if (x + w > width) {
            y += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        rects[index] = {x + padding, y + padding, sizes[index].first, sizes[index].second};
        x += w;
        shelfHeight = std::max(shelfHeight, h);
    }
    return y + shelfHeight;
}

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

}  // namespace

PackedSheet SheetPacker::pack(const std::vector<std::pair<int, int>>& sizes, int padding, int maxSide) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first (ties by width, then by input order) keeps shelves full and the layout stable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].second != sizes[b].second) return sizes[a].second > sizes[b].second;
        return sizes[a].first > sizes[b].first;
    });
    PackedSheet best;
    long bestArea = 0;
    for (int width = 64; width <= maxSide; width *= 2) {
        std::vector<PackedRect> rects(sizes.size());
        const int used = packShelves(sizes, order, padding, width, rects);
        if (used < 0) continue;
        const int height = nextPowerOfTwo(std::max(used, 1));
        if (height > maxSide) continue;
        const long area = static_cast<long>(width) * height;
        // Prefer the smaller texture, then the squarer one.
        if (best.width == 0 || area < bestArea ||
            (area == bestArea && std::abs(width - height) < std::abs(best.width - best.height))) {
            best = {width, height, rects};
            bestArea = area;
        }
    }
    return best;
}

}  // namespace assetgen
