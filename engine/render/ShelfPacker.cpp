/*
 * Packs rectangles into shelves stacked from the top of a fixed area. allocate asks findGap for
 * room on the existing shelves and opens a new one when none has any; release finds the exact span
 * again by position and size. Both need spans sorted by x and shelves that touch.
 */
#include "engine/render/ShelfPacker.h"

#include <algorithm>

namespace engine {

ShelfPacker::ShelfPacker(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) {}

// x follows the end of the last span: on a width of 100 with spans 0-30 and 50-100, a width of 20
// fits at 30, while 21 gives -1.
int ShelfPacker::findGap(const Shelf& shelf, int width) const {
    int x = 0;
    for (const Span& span : shelf.spans) {
        if (span.x - x >= width) return x;
        x = span.x + span.width;
    }
    return width_ - x >= width ? x : -1;
}

bool ShelfPacker::allocate(int width, int height, PixelRect& out) {
    if (width <= 0 || height <= 0 || width > width_ || height > height_) return false;
    // The shortest shelf that takes it, so tall shelves stay for tall rectangles.
    Shelf* best = nullptr;
    int bestX = -1;
    for (Shelf& shelf : shelves_) {
        if (shelf.height < height || (best && shelf.height >= best->height)) continue;
        const int x = findGap(shelf, width);
        if (x >= 0) {
            best = &shelf;
            bestX = x;
        }
    }
    if (!best) {
        const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        if (height_ - top < height) return false;
        shelves_.push_back({top, height, {}});
        best = &shelves_.back();
        bestX = 0;
    }
    const Span span{bestX, width, height};
    best->spans.insert(std::upper_bound(best->spans.begin(), best->spans.end(), span,
                                        [](const Span& a, const Span& b) { return a.x < b.x; }),
                       span);
    out = {bestX, best->y, width, height};
    ++allocated_;
    return true;
}

void ShelfPacker::release(const PixelRect& rect) {
    for (Shelf& shelf : shelves_) {
        if (shelf.y != rect.y) continue;
        for (auto it = shelf.spans.begin(); it != shelf.spans.end(); ++it) {
            if (it->x != rect.x || it->width != rect.width || it->height != rect.height) continue;
            shelf.spans.erase(it);
            // Only trailing shelves go: an empty one in the middle must keep its height, as the
            // shelves below start where it ends.
            --allocated_;
            while (!shelves_.empty() && shelves_.back().spans.empty()) shelves_.pop_back();
            return;
        }
        return;
    }
}

}  // namespace engine
