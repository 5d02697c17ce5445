#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/ShelfPacker.h"

namespace engine {

/// A decoded image: RGBA8 pixels with premultiplied alpha, kept in memory so that headless runs know
/// every size and the renderer can upload (and re-upload after a lost GL context) at any time.
/// The content size is the pixel size divided by the content scale factor at load time. Row 0 of
/// the pixels is the top of the image; texture coordinate (0, 0) is its top-left corner.
class TexturePage;

class Texture2D : public Ref {
public:
    ~Texture2D() override;

    /// Decodes PNG or JPEG bytes; null (with a log line naming `nameForLog`) if they do not decode.
    static Texture2D* createWithImageData(const std::string& bytes, const std::string& nameForLog);
    /// Pixels decoded from an image file, premultiplied, or why there are none.
    struct DecodedImage {
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
        std::string problem;  ///< empty when the pixels are good
    };
    /// The decoding of `createWithImageData` alone: it touches nothing shared (no log, no director),
    /// so any thread may run it. `problem` names `nameForLog`.
    static DecodedImage decodeImage(const std::string& bytes, const std::string& nameForLog);
    /// A texture of decoded pixels; null, with their problem logged, if there are none.
    static Texture2D* createWithDecodedImage(DecodedImage image);
    /// Wraps pixels that are already RGBA8 premultiplied (fonts, generated images, tests).
    static Texture2D* createWithPixels(std::vector<uint8_t> rgbaPremultiplied, int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    /// Size in points.
    Size getContentSize() const { return contentSize_; }
    /// Pixels per point: the director's content scale factor when the texture was made. Rectangles
    /// in points on this texture convert to pixels with it, whatever the factor is now.
    float getContentScaleFactor() const { return contentScaleFactor_; }
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    bool hasPremultipliedAlpha() const { return true; }

    /// GL texture name, 0 until the renderer uploads it; the renderer owns the GL side.
    unsigned getName() const { return glName_; }
    void setName(unsigned name) { glName_ = name; }
    /// A texture that has gone: its GL name and where it lived (compared, never followed).
    struct ReleasedName {
        unsigned name;
        const Texture2D* texture;
    };
    /// The textures that have gone since the last call. A texture may die where no GL context is
    /// current (an autorelease pool, a cache purge), so its name waits here for the renderer to
    /// delete it on its own thread.
    static std::vector<ReleasedName> takeReleasedNames();
    /// Incremented whenever the pixels change, so the renderer knows to upload again.
    unsigned getGeneration() const { return generation_; }

    /// Copies `rgba` (rows of `rect.width` pixels, premultiplied) over that rectangle of the pixels,
    /// so the renderer uploads again; false, changing nothing, if the rectangle is not wholly inside
    /// or the bytes do not fill it.
    bool writePixels(const PixelRect& rect, const std::vector<uint8_t>& rgba);
    /// The rectangle covering every `writePixels` since `generation`, when only such writes (and at
    /// most `kRememberedWrites` of them) changed the pixels since; false when the whole image may
    /// have changed. Lets the renderer upload the part of a shared page that changed.
    bool changedRectSince(unsigned generation, PixelRect& out) const;
    static constexpr size_t kRememberedWrites = 16;

    /// The shared page that also holds these pixels (the renderer draws from it), or null.
    TexturePage* getPage() const { return page_.get(); }
    /// Where the pixels sit on the page.
    const PixelRect& getPageRect() const { return pageRect_; }
    /// Called by the page that took a copy of the pixels; the texture retains it.
    void setPage(TexturePage* page, const PixelRect& rect);

    /// Replaces the pixels (which takes the texture off its page: the copy there is stale).
    bool init(std::vector<uint8_t> rgbaPremultiplied, int width, int height);

private:
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    Size contentSize_;
    float contentScaleFactor_ = 1;
    unsigned glName_ = 0;
    unsigned generation_ = 0;
    RefPtr<TexturePage> page_;
    PixelRect pageRect_;
    /// The latest writes, oldest first: the write at index i made generation
    /// `generation_ - writes_.size() + 1 + i`.
    std::vector<PixelRect> writes_;
};

}  // namespace engine
