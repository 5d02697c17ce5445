/*
 * Draws text with the glyphs of a BMFont configuration, using one quad per visible glyph and a
 * single page texture. Creation fetches the configuration and then the page image it names, and
 * layout() builds the quads from both; a changed text or alignment runs layout() again. Layout
 * works in font pixels with y down, and only at the end aligns the lines, flips y and converts to
 * points. draw() colours the finished quads and submits them in one call.
 */
#include "engine/scene/LabelBMFont.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/TextUtf8.h"
#include "engine/scene/VertexColor.h"

namespace engine {

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    return createAutoreleased<LabelBMFont>(text, fntFile, TextHAlignment::Left);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, TextHAlignment alignment) {
    return createAutoreleased<LabelBMFont>(text, fntFile, alignment);
}

bool LabelBMFont::init(const std::string& text, const std::string& fntFile, TextHAlignment alignment) {
    if (!Node::init()) return false;
    BMFontConfiguration* configuration = BMFontConfiguration::configurationForFile(fntFile);
    // configurationForFile() has already logged the reason.
    if (!configuration) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(configuration->getPageFile());
    if (!texture) {
        log("LabelBMFont: the page image of \"%s\" could not be loaded", fntFile.c_str());
        return false;
    }
    configuration_ = configuration;
    texture_ = texture;
    fntFile_ = fntFile;
    alignment_ = alignment;
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    // Needs the configuration, texture and alignment set above.
    layout();
    return true;
}

// Labels created afterwards parse their font file again.
void LabelBMFont::purgeCachedData() { BMFontConfiguration::purgeCache(); }

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    layout();
}

void LabelBMFont::layout() {
    quads_.clear();
    const std::u32string codePoints = decodeUtf8(text_);
    if (codePoints.empty()) {
        setContentSize(Size(0, 0));
        return;
    }
    const float pointsPerPixel = 1.0f / Director::getInstance()->getContentScaleFactor();
    // The lower limit of 1 rules out a division by zero.
    const float texelWidth = 1.0f / static_cast<float>(std::max(1, texture_->getPixelsWide()));
    const float texelHeight = 1.0f / static_cast<float>(std::max(1, texture_->getPixelsHigh()));

    // First pass in font pixels with y down from the top of the first line; each line's quads are
    // shifted for the alignment once the widest line is known.
    struct Line {
        // Index into quads_; a line's quads run up to the next line's firstQuad, so a blank line
        // has an empty range.
        size_t firstQuad = 0;
        int width = 0;
    };
    std::vector<Line> lines(1);
    int penX = 0;
    int lineIndex = 0;
    // Zero means no glyph precedes on this line, so no kerning is applied.
    char32_t previous = 0;
    for (const char32_t codePoint : codePoints) {
        if (codePoint == U'\n') {
            // Each newline opens a line even if nothing follows: "a\n" is two lines high.
            lines.push_back({quads_.size(), 0});
            ++lineIndex;
            penX = 0;
            previous = 0;
            continue;
        }
        const BMFontConfiguration::Glyph* glyph = configuration_->glyph(codePoint);
        if (!glyph) {
            // The record is kept in the configuration, which labels of one font share, so a
            // missing glyph is not logged again by each label.
            if (configuration_->noteMissingGlyph(codePoint)) {
                log("LabelBMFont: \"%s\" has no glyph for U+%04X; it is skipped", fntFile_.c_str(),
                    static_cast<unsigned>(codePoint));
            }
            // Pen and previous stay as they were, so the glyphs on either side of a missing one
            // are kerned as neighbours.
            continue;
        }
        // Kerning moves the pen itself, so it shifts the rest of the line too. With the pen at 20,
        // kerning -2, xOffset 1, width 14 and advance 12, the glyph spans 19 to 33 and the pen
        // ends at 30; the line width becomes 33.
        if (previous) penX += configuration_->kerning(previous, codePoint);
        previous = codePoint;
        const int left = penX + glyph->xOffset;
        // A glyph without area, such as a space may be, gets no quad but still advances the pen.
        if (glyph->width > 0 && glyph->height > 0) {
            const int top = lineIndex * configuration_->getLineHeight() + glyph->yOffset;
            Quad quad;
            quad.tl.x = quad.bl.x = static_cast<float>(left);
            quad.tr.x = quad.br.x = static_cast<float>(left + glyph->width);
            quad.tl.y = quad.tr.y = static_cast<float>(top);
            quad.bl.y = quad.br.y = static_cast<float>(top + glyph->height);
            const float u0 = glyph->x * texelWidth, u1 = (glyph->x + glyph->width) * texelWidth;
            const float v0 = glyph->y * texelHeight, v1 = (glyph->y + glyph->height) * texelHeight;
            quad.tl.u = quad.bl.u = u0;
            quad.tr.u = quad.br.u = u1;
            quad.tl.v = quad.tr.v = v0;
            quad.bl.v = quad.br.v = v1;
            quads_.push_back(quad);
        }
        penX += glyph->xAdvance;
        // A glyph may reach past its advance (italics, wide letters): the line is as wide as either.
        lines.back().width = std::max({lines.back().width, penX, left + glyph->width});
    }

    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    const float heightPixels = static_cast<float>(lines.size()) * configuration_->getLineHeight();
    const float alignFactor =
        alignment_ == TextHAlignment::Left ? 0.0f : (alignment_ == TextHAlignment::Center ? 0.5f : 1.0f);
    for (size_t l = 0; l < lines.size(); ++l) {
        // The last line has no successor, so it ends with the quads.
        const size_t end = l + 1 < lines.size() ? lines[l + 1].firstQuad : quads_.size();
        // With a widest line of 100 and this one 60, the shift is 0 for left, 20 for centre and 40
        // for right.
        const float shift = (widest - lines[l].width) * alignFactor;
        for (size_t q = lines[l].firstQuad; q < end; ++q) {
            for (Vertex* vertex : {&quads_[q].bl, &quads_[q].br, &quads_[q].tl, &quads_[q].tr}) {
                // The shift is in font pixels, so it is added before scaling to points.
                vertex->x = (vertex->x + shift) * pointsPerPixel;
                // For two lines of 30 pixels, a vertex 35 down ends up 25 above the bottom, or
                // 12.5 points at scale 2.
                vertex->y = (heightPixels - vertex->y) * pointsPerPixel;  // y up from the label's bottom
            }
        }
    }
    // Offsets may still place a glyph partly outside this size, for example a negative xOffset at
    // the start of a line.
    setContentSize(Size(widest * pointsPerPixel, heightPixels * pointsPerPixel));
}

void LabelBMFont::draw(Renderer& renderer) {
    if (quads_.empty()) return;
    const Color4B color = vertexColorFor(getDisplayedColor(), getDisplayedOpacity(), blend_);
    // Layout leaves the colours unset; they are filled in here from the current colour, opacity
    // and blend function.
    for (Quad& quad : quads_) quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    renderer.drawQuads(quads_.data(), quads_.size(), texture_.get(), blend_);
}

}  // namespace engine
