/*
 * Opens font files through FreeType and turns lines of code points into widths and 8-bit coverage.
 * A path leads to one cached font, which the cache owns and callers only borrow. The font has a
 * single current size and a single glyph slot shared by its users, so measuring, metrics and
 * drawing each set the size first. Measuring and drawing walk a line with the same kerning and
 * advances, which keeps the measured width in step with the drawn one.
 */
#include "engine/scene/TrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/base/Log.h"

namespace engine {
namespace {

FT_Library library() {
    // Runs once per process: a failed start leaves null here for good, and it is not tried again.
    static FT_Library instance = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) {
            log("LabelTTF: FreeType could not be initialised");
            return static_cast<FT_Library>(nullptr);
        }
        return created;
    }();
    return instance;
}

std::map<std::string, std::unique_ptr<TrueTypeFont>>& faces() {
    static auto* cached = new std::map<std::string, std::unique_ptr<TrueTypeFont>>();  // outlives every label
    return *cached;
}

FT_Face asFace(void* face) { return static_cast<FT_Face>(face); }

// Unhinted outlines keep advances proportional to the size, so a label measures the same in points at
// every content scale factor.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

}  // namespace

// Only successes are cached, so a path that failed is opened, and logged, again on the next call.
TrueTypeFont* TrueTypeFont::forFile(const std::string& path) {
    auto found = faces().find(path);
    if (found != faces().end()) return found->second.get();
    FT_Library ft = library();
    if (!ft) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(ft, path.c_str(), 0, &face) != 0) {
        log("LabelTTF: \"%s\" is not a font FreeType can open", path.c_str());
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        // No TrueTypeFont owns the face yet, so it has to be closed by hand here.
        FT_Done_Face(face);
        log("LabelTTF: \"%s\" is not a scalable font", path.c_str());
        return nullptr;
    }
    auto* font = new TrueTypeFont(face);
    faces()[path].reset(font);
    return font;
}

// Deletes the fonts themselves, so pointers handed out by forFile must not be used afterwards.
void TrueTypeFont::purgeCache() { faces().clear(); }

TrueTypeFont::~TrueTypeFont() { FT_Done_Face(asFace(face_)); }

bool TrueTypeFont::setSize(float pixelSize) {
    // Labels never need more; the clamp keeps a wild size from overflowing FreeType's fixed point.
    pixelSize = std::isfinite(pixelSize) ? std::clamp(pixelSize, 1.0f, kMaxPixelSize) : 1.0f;
    if (pixelSize == currentSize_) return true;
    // 72 dpi makes one point of the character size one pixel.
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64));
    // FreeType takes sizes in 1/64 units: 12.5 pixels becomes 800. On failure currentSize_ keeps
    // its old value, so the next call with this size tries again.
    if (FT_Set_Char_Size(asFace(face_), 0, std::max<FT_F26Dot6>(size, 64), 72, 72) != 0) return false;
    currentSize_ = pixelSize;
    return true;
}

TrueTypeFont::Metrics TrueTypeFont::metrics(float pixelSize) {
    Metrics result;
    if (!setSize(pixelSize)) return result;
    const FT_Size_Metrics& m = asFace(face_)->size->metrics;
    result.ascender = m.ascender / 64.0f;
    // FreeType gives the descender as negative below the baseline; -320 becomes 5 pixels.
    result.descender = -m.descender / 64.0f;
    result.lineHeight = m.height / 64.0f;
    return result;
}

float TrueTypeFont::measureLine(const std::u32string& line, float pixelSize) {
    if (!setSize(pixelSize)) return 0;
    FT_Face face = asFace(face_);
    FT_Pos width = 0;
    FT_UInt previous = 0;
    for (const char32_t codePoint : line) {
        const FT_UInt index = FT_Get_Char_Index(face, codePoint);
        // Index 0 is the missing glyph, which takes no part in kerning.
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector delta{0, 0};
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &delta) == 0) width += delta.x;
        }
        if (FT_Load_Glyph(face, index, kLoadFlags) == 0) width += face->glyph->advance.x;
        previous = index;
    }
    return width / 64.0f;
}

// `alpha` must already hold `width` * `height` bytes, row by row; its size is not checked.
void TrueTypeFont::drawLine(const std::u32string& line, float pixelSize, float penX, float baselineY,
                            std::vector<uint8_t>& alpha, int width, int height) {
    if (!setSize(pixelSize)) return;
    FT_Face face = asFace(face_);
    FT_Pos pen = static_cast<FT_Pos>(std::lround(penX * 64));
    const int baseline = static_cast<int>(std::lround(baselineY));
    FT_UInt previous = 0;
    for (const char32_t codePoint : line) {
        const FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector delta{0, 0};
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &delta) == 0) pen += delta.x;
        }
        previous = index;
        if (FT_Load_Glyph(face, index, kLoadFlags) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& bitmap = slot->bitmap;
            // Only the bitmap's position is rounded, to the nearest pixel: a pen of 100 (1.56
            // pixels) gives 2. The pen itself keeps its fraction, so rounding does not build up
            // along the line.
            const int left = static_cast<int>((pen + 32) >> 6) + slot->bitmap_left;
            const int top = baseline - slot->bitmap_top;
            for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
                const int y = top + row;
                if (y < 0 || y >= height) continue;
                const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
                for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
                    const int x = left + column;
                    if (x < 0 || x >= width) continue;
                    uint8_t& target = alpha[static_cast<size_t>(y) * width + x];
                    // Neighbouring glyphs may overlap, so the sum stops at 255; 200 + 100 would
                    // otherwise wrap to 44.
                    target = static_cast<uint8_t>(std::min(255, target + source[column]));
                }
            }
        }
        pen += slot->advance.x;
    }
}

}  // namespace engine
