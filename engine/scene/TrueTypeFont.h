#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// One FreeType face, measured and drawn at any pixel size. Faces are opened once per file and
/// kept for the process. Everything here is in pixels; y grows downwards in the bitmaps.
class TrueTypeFont {
public:
    /// The cached face of the font file at `path`; null, with a log line, if FreeType cannot open it.
    static TrueTypeFont* forFile(const std::string& path);
    /// Closes every cached face.
    static void purgeCache();

    struct Metrics {
        float ascender = 0;    ///< baseline below the line's top
        float descender = 0;   ///< below the baseline, positive
        float lineHeight = 0;  ///< distance between baselines
    };
    Metrics metrics(float pixelSize);
    /// Width of one line: the sum of the advances and kerning, in pixels.
    float measureLine(const std::u32string& line, float pixelSize);
    /// Adds the glyphs' coverage to an 8-bit alpha image of `width` x `height`, the pen starting at
    /// (`penX`, `baselineY`). Glyphs outside the image are clipped.
    void drawLine(const std::u32string& line, float pixelSize, float penX, float baselineY, std::vector<uint8_t>& alpha,
                  int width, int height);

    /// Sizes are clamped to [1, kMaxPixelSize] pixels.
    static constexpr float kMaxPixelSize = 2048;

    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;
    ~TrueTypeFont();

private:
    explicit TrueTypeFont(void* face) : face_(face) {}
    bool setSize(float pixelSize);

    void* face_;  // FT_Face, kept out of this header so FreeType stays private to the engine
    float currentSize_ = 0;
};

}  // namespace engine
