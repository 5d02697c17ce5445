#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// A rectangle of whole pixels; (x, y) is its top-left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

/// Hands out rectangles of a fixed area in rows ("shelves"): a rectangle goes on the lowest shelf
/// tall enough that has a gap wide enough, or on a new shelf of its own height below the others.
/// Rectangles given back leave gaps that later ones of the same or a smaller size fill; empty
/// shelves at the bottom are taken away, so their height serves any size again, and once nothing
/// is left the whole area is free. Images of one kind (lines of text in one font) have a handful
/// of heights, so shelves waste little.
class ShelfPacker {
public:
    ShelfPacker(int width, int height);

    /// A free rectangle of that size; false when there is none (or the size is empty or too large).
    bool allocate(int width, int height, PixelRect& out);
    /// Gives back a rectangle that `allocate` handed out; anything else is ignored.
    void release(const PixelRect& rect);

    /// Rectangles handed out and not given back.
    std::size_t getAllocatedCount() const { return allocated_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

private:
    struct Span {
        int x, width, height;
    };
    struct Shelf {
        int y, height;
        std::vector<Span> spans;  // in use, sorted by x
    };

    /// The x of the first gap at least `width` wide on the shelf, or -1.
    int findGap(const Shelf& shelf, int width) const;

    int width_;
    int height_;
    std::vector<Shelf> shelves_;  // top to bottom, each starting where the one above ends
    std::size_t allocated_ = 0;
};

}  // namespace engine
