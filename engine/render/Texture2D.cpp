/*
 * Turns image files or raw bytes into premultiplied RGBA textures and tracks changes to their
 * pixels. decodeImage returns a failure as text instead of logging it, and createWithDecodedImage
 * later logs that text or passes the pixels on. init and writePixels each raise generation_, from
 * which changedRectSince works out what a caller with an older copy must update. GL names of
 * destroyed textures wait in a shared list until takeReleasedNames empties it.
 */
#include "engine/render/Texture2D.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/render/TexturePage.h"
#include "engine/runtime/Director.h"

namespace engine {
namespace {

// Decoded pixels stay in memory for the life of the texture, so a hostile or broken file must not
// be able to ask for an absurd allocation. GL ES 2.0 devices stop at 4096 or 8192 a side anyway.
constexpr int kMaxPixelsPerSide = 8192;

/// printf into a string, for problems reported away from the thread that logs.
__attribute__((format(printf, 1, 2))) std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatV(format, args);
    va_end(args);
    return text;
}

/// Owns a buffer from stb_image.
struct StbPixels {
    stbi_uc* data = nullptr;
    // Also runs on the failure path, where data is null; freeing null does nothing.
    ~StbPixels() { stbi_image_free(data); }
};

}  // namespace

Texture2D::DecodedImage Texture2D::decodeImage(const std::string& bytes, const std::string& nameForLog) {
    DecodedImage image;
    auto fail = [&image](std::string problem) {
        image.problem = std::move(problem);
        // The explicit move is needed because `image` is captured by reference and would otherwise
        // be copied on return.
        return std::move(image);
    };
    // stb_image takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        return fail(formatString("Texture2D: %s is not an image (%zu bytes)", nameForLog.c_str(), bytes.size()));
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads the dimensions without decoding, so an oversized image is refused before memory for
    // its pixels is allocated.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        return fail(formatString("Texture2D: %s does not decode as PNG or JPEG (%s)", nameForLog.c_str(),
                                 stbi_failure_reason()));
    }
    if (width <= 0 || height <= 0 || width > kMaxPixelsPerSide || height > kMaxPixelsPerSide) {
        return fail(formatString("Texture2D: %s is %d x %d pixels; at most %d a side is supported", nameForLog.c_str(),
                                 width, height, kMaxPixelsPerSide));
    }
    StbPixels decoded;
    // The final 4 makes stb_image deliver RGBA whatever the file holds; `channels` still reports
    // the file's own count, so the size below uses 4 instead.
    decoded.data = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!decoded.data) {
        return fail(formatString("Texture2D: %s does not decode as PNG or JPEG (%s)", nameForLog.c_str(),
                                 stbi_failure_reason()));
    }

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    image.pixels.assign(decoded.data, decoded.data + count);
    std::vector<uint8_t>& pixels = image.pixels;
    // The blend function is (ONE, ONE_MINUS_SRC_ALPHA) everywhere, so colours carry their alpha.
    for (size_t i = 0; i < count; i += 4) {
        // Adding 127 rounds to the nearest value: 201 at alpha 128 becomes (25728 + 127) / 255 =
        // 101, where plain division would give 100. Alpha 0 clears the colour, and alpha 255 would
        // change nothing, so it is skipped.
        const unsigned alpha = pixels[i + 3];
        if (alpha == 255) continue;
        for (size_t c = 0; c < 3; ++c) pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * alpha + 127) / 255);
    }
    image.width = width;
    image.height = height;
    return image;
}

Texture2D* Texture2D::createWithDecodedImage(DecodedImage image) {
    if (!image.problem.empty()) {
        log("%s", image.problem.c_str());
        return nullptr;
    }
    return createWithPixels(std::move(image.pixels), image.width, image.height);
}

Texture2D* Texture2D::createWithImageData(const std::string& bytes, const std::string& nameForLog) {
    return createWithDecodedImage(decodeImage(bytes, nameForLog));
}

Texture2D* Texture2D::createWithPixels(std::vector<uint8_t> rgbaPremultiplied, int width, int height) {
    return createAutoreleased<Texture2D>(std::move(rgbaPremultiplied), width, height);
}

namespace {

// The list has no lock, so textures must be destroyed and their names taken on the same thread.
std::vector<Texture2D::ReleasedName>& releasedNames() {
    static std::vector<Texture2D::ReleasedName> names;
    return names;
}

}  // namespace

Texture2D::~Texture2D() {
    setPage(nullptr, {});
    // The name is queued, not deleted, so destruction needs no current GL context. The pointer
    // stored with it can serve only as an identity, since the object is going away.
    if (glName_) releasedNames().push_back({glName_, this});
}

std::vector<Texture2D::ReleasedName> Texture2D::takeReleasedNames() {
    std::vector<ReleasedName> names;
    // Swapping leaves the shared list empty, so each name is handed out once.
    names.swap(releasedNames());
    return names;
}

bool Texture2D::init(std::vector<uint8_t> rgbaPremultiplied, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxPixelsPerSide || height > kMaxPixelsPerSide ||
        rgbaPremultiplied.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("Texture2D: %d x %d pixels with %zu bytes is not an RGBA8 image", width, height, rgbaPremultiplied.size());
        return false;
    }
    // init can run again on a texture in use: its place on a page goes back first, since the new
    // pixels may have another size.
    setPage(nullptr, {});
    // With the list emptied and generation_ raised below, changedRectSince answers false for any
    // generation from before this call, as no rectangle describes a whole new image.
    writes_.clear();
    pixels_ = std::move(rgbaPremultiplied);
    width_ = width;
    height_ = height;
    const float factor = Director::getInstance()->getContentScaleFactor();
    contentScaleFactor_ = factor;
    // Pixels to points: 200 pixels at a factor of 2 make 100 points.
    contentSize_ = Size(width / factor, height / factor);
    ++generation_;
    return true;
}

bool Texture2D::writePixels(const PixelRect& rect, const std::vector<uint8_t>& rgba) {
    // Comparing with the space left, after x and y are known not to be negative, avoids the
    // overflow that x + width could cause.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.width > width_ - rect.x ||
        rect.height > height_ - rect.y ||
        rgba.size() != static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height) * 4) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(rect.width) * 4;
    for (int row = 0; row < rect.height; ++row) {
        const size_t target = (static_cast<size_t>(rect.y + row) * width_ + rect.x) * 4;
        std::copy(rgba.begin() + static_cast<std::ptrdiff_t>(row * rowBytes),
                  rgba.begin() + static_cast<std::ptrdiff_t>((row + 1) * rowBytes),
                  pixels_.begin() + static_cast<std::ptrdiff_t>(target));
    }
    ++generation_;
    // One entry is added per generation step, and the oldest goes when the list is full, so the
    // last n entries are the last n changes. changedRectSince depends on that.
    if (writes_.size() == kRememberedWrites) writes_.erase(writes_.begin());
    writes_.push_back(rect);
    return true;
}

bool Texture2D::changedRectSince(unsigned generation, PixelRect& out) const {
    // Unsigned subtraction stays right when the counter wraps. False means either no change or
    // more changes than are remembered, so a caller must compare generations to tell these apart.
    const unsigned changes = generation_ - generation;
    if (changes == 0 || changes > writes_.size()) return false;
    // The bounds start inside out so that the first rectangle sets them: writes of 10 x 10 at (0,
    // 0) and at (20, 5) give (0, 0, 30, 15), which also covers unchanged pixels between them.
    int left = width_, top = height_, right = 0, bottom = 0;
    for (size_t i = writes_.size() - changes; i < writes_.size(); ++i) {
        const PixelRect& rect = writes_[i];
        left = std::min(left, rect.x);
        top = std::min(top, rect.y);
        right = std::max(right, rect.x + rect.width);
        bottom = std::max(bottom, rect.y + rect.height);
    }
    out = {left, top, right - left, bottom - top};
    return true;
}

void Texture2D::setPage(TexturePage* page, const PixelRect& rect) {
    // The old space is given back while page_ and pageRect_ still describe it. A null page leaves
    // the texture on its own with an empty rectangle.
    if (page_) page_->releaseSpace(pageRect_);
    page_ = page;
    pageRect_ = page ? rect : PixelRect();
}

}  // namespace engine
