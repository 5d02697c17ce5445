/*
 * Turns a string into a texture of white glyphs and draws it as one quad. The setters for text,
 * font, size, box and alignment store the new value and call render(), which decodes and wraps the
 * text, measures the lines, sets the content size, rasterises into an alpha buffer and builds the
 * texture. draw() maps that texture onto the content box and applies colour and opacity through
 * the vertices, so tinting or fading needs no new render. texture_ links the two halves: while it
 * is null, draw() does nothing.
 */
#include "engine/scene/LabelTTF.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/SharedTexturePages.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/scene/TextUtf8.h"
#include "engine/scene/TrueTypeFont.h"
#include "engine/scene/VertexColor.h"

namespace engine {
namespace {

// Tried in order; the first file that exists is used.
const char* const kSansRegular[] = {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kSansBold[] = {"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

std::string lowerCase(std::string text) {
    // The cast matters for UTF-8 names: where char is signed, bytes above 127 are negative, and
    // std::tolower is undefined for those.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    // The length test must come first, because the sizes are unsigned and the subtraction would
    // wrap for a text shorter than the suffix.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/// Splits text into the lines drawn: at each "\n", and (when `maxWidth` > 0) greedily at blanks so
/// no line is wider than `maxWidth`; a single word wider than that is broken between characters.
std::vector<std::u32string> wrapLines(const std::u32string& text, TrueTypeFont& font, float pixelSize, float maxWidth) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(U'\n', start);
        // npos as the count takes the rest of the text. A text that ends in a line break yields an
        // empty last line: "a\n" gives "a" and "".
        const std::u32string paragraph = text.substr(start, end == std::u32string::npos ? end : end - start);
        // A paragraph that fits is kept exactly as written, blanks included.
        if (maxWidth <= 0 || font.measureLine(paragraph, pixelSize) <= maxWidth) {
            lines.push_back(paragraph);
        } else {
            std::u32string line;
            size_t i = 0;
            while (i < paragraph.size()) {
                // Greedy filling: with room for five characters of equal width, "aa bb cc" grows
                // to "aa bb", then "cc" no longer fits and starts the next line. Consecutive
                // blanks produce empty words, which keep the extra blanks inside a line but vanish
                // at its start.
                size_t wordEnd = paragraph.find(U' ', i);
                if (wordEnd == std::u32string::npos) wordEnd = paragraph.size();
                const std::u32string word = paragraph.substr(i, wordEnd - i);
                const std::u32string candidate = line.empty() ? word : line + U' ' + word;
                if (font.measureLine(candidate, pixelSize) <= maxWidth) {
                    line = candidate;
                } else {
                    if (!line.empty()) lines.push_back(line);
                    line.clear();
                    // The word starts a fresh line one character at a time. A word that fits by
                    // itself arrives whole; a longer one is cut wherever the next character would
                    // pass maxWidth.
                    for (const char32_t c : word) {
                        // The empty test puts at least one character on each line. Without it, a
                        // glyph wider than maxWidth would push an empty line ahead of itself.
                        if (!line.empty() && font.measureLine(line + c, pixelSize) > maxWidth) {
                            lines.push_back(line);
                            line.clear();
                        }
                        line.push_back(c);
                    }
                }
                // Steps over the blank; after the last word this passes the end and stops the
                // loop.
                i = wordEnd + 1;
            }
            // The line still being filled has not been stored by the loop.
            lines.push_back(line);
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The share of a line's free width that goes to its left: a 60 pixel line in a 100 pixel box
// starts at 0, 20 or 40.
float alignmentFactor(TextHAlignment alignment) {
    return alignment == TextHAlignment::Left ? 0.0f : (alignment == TextHAlignment::Center ? 0.5f : 1.0f);
}

}  // namespace

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<LabelTTF>(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createAutoreleased<LabelTTF>(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

bool LabelTTF::init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                    TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    fontFile_ = fontFileForName(fontName);
    // The font is opened here as well as looked up, so a file that exists but cannot be used fails
    // init.
    if (fontFile_.empty() || !TrueTypeFont::forFile(fontFile_)) {
        log("LabelTTF: no usable font for \"%s\"", fontName.c_str());
        return false;
    }
    text_ = text;
    fontName_ = fontName;
    // Zero, negative, infinite and NaN sizes become 12; a NaN fails the first comparison.
    fontSize_ = fontSize > 0 && std::isfinite(fontSize) ? fontSize : 12;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    setAnchorPoint({0.5f, 0.5f});
    return render();
}

std::string LabelTTF::fontFileForName(const std::string& fontName) {
    const std::string lower = lowerCase(fontName);
    FileUtils* files = FileUtils::getInstance();
    // Only the extension test and the search for "bold" use the lower-cased name. The lookup gets
    // the name as given, since file names can be case-sensitive.
    if (endsWith(lower, ".ttf") || endsWith(lower, ".otf") || endsWith(lower, ".ttc")) {
        const std::string path = files->fullPathForFilename(fontName);
        if (!path.empty()) return path;
        log("LabelTTF: font file \"%s\" not found; using the default sans-serif font", fontName.c_str());
    }
    const bool bold = lower.find("bold") != std::string::npos;
    for (const char* candidate : bold ? kSansBold : kSansRegular) {
        if (files->isFileExist(candidate)) return candidate;
    }
    // Lets a bold name fall back to a regular face when neither bold file is installed.
    for (const char* candidate : kSansRegular) {
        if (files->isFileExist(candidate)) return candidate;
    }
    return {};
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    const std::string file = fontFileForName(fontName);
    // The new font is checked before any field changes, so a failure leaves the label with its old
    // font and texture.
    if (file.empty() || !TrueTypeFont::forFile(file)) {
        log("LabelTTF: no usable font for \"%s\"; keeping \"%s\"", fontName.c_str(), fontName_.c_str());
        return;
    }
    fontName_ = fontName;
    fontFile_ = file;
    render();
}

void LabelTTF::setFontSize(float fontSize) {
    // Written as !(fontSize > 0) so that NaN is rejected too. Unlike init, a bad size here keeps
    // the current one.
    if (!(fontSize > 0) || !std::isfinite(fontSize) || fontSize == fontSize_) return;
    fontSize_ = fontSize;
    render();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    render();
}

// Alignment is baked into the texture's pixels, so changing it means rendering again.
void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == hAlignment_) return;
    hAlignment_ = alignment;
    render();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == vAlignment_) return;
    vAlignment_ = alignment;
    render();
}

bool LabelTTF::render() {
    // Dropped first, so that a return without a new texture leaves nothing to draw instead of the
    // previous text.
    texture_.reset();
    TrueTypeFont* font = TrueTypeFont::forFile(fontFile_);
    if (!font) return false;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Glyphs are rasterised in device pixels: size 20 at scale 2 is drawn 40 pixels high.
    // Measurements below stay in pixels until they are divided by scale for the content size.
    const float pixelSize = fontSize_ * scale;
    const TrueTypeFont::Metrics metrics = font->metrics(pixelSize);
    // Rounded up so that successive lines step by whole pixels.
    const float lineHeight = std::ceil(metrics.lineHeight);

    const std::u32string codePoints = decodeUtf8(text_);
    const float wrapWidth = dimensions_.width > 0 ? dimensions_.width * scale : 0;
    // wrapLines returns one empty line for an empty text, so that case is handled here to get no
    // lines and no height.
    const std::vector<std::u32string> lines =
        codePoints.empty() ? std::vector<std::u32string>() : wrapLines(codePoints, *font, pixelSize, wrapWidth);
    std::vector<float> widths;
    float widest = 0;
    for (const std::u32string& line : lines) {
        widths.push_back(font->measureLine(line, pixelSize));
        widest = std::max(widest, widths.back());
    }
    const float textHeight = lineHeight * static_cast<float>(lines.size());

    // The box in pixels: the text's own size, or the dimensions where they are given.
    const float boxWidth = dimensions_.width > 0 ? dimensions_.width * scale : std::ceil(widest);
    const float boxHeight = dimensions_.height > 0 ? dimensions_.height * scale : textHeight;
    // One given dimension is enough; the other then follows the text. Dimensions of (100, 0) at
    // scale 2 with three 30 pixel lines give a box of 200 x 90 pixels, or 100 x 45 points.
    const bool fixedBox = dimensions_.width > 0 || dimensions_.height > 0;
    setContentSize(fixedBox ? Size(boxWidth / scale, boxHeight / scale)
                            : Size(std::ceil(widest) / scale, textHeight / scale));
    // Nothing to rasterise counts as success; the content size has already been updated.
    if (lines.empty() || boxWidth <= 0 || boxHeight <= 0) return true;

    int width = static_cast<int>(std::ceil(boxWidth));
    int height = static_cast<int>(std::ceil(boxHeight));
    // Only the pixel buffer is clipped. The content size and the alignment below still use the
    // full box, and draw() allows for the smaller texture.
    if (width > kMaxTexturePixels || height > kMaxTexturePixels) {
        log("LabelTTF: text of %d x %d pixels is clipped to %d x %d", width, height, std::min(width, kMaxTexturePixels),
            std::min(height, kMaxTexturePixels));
        width = std::min(width, kMaxTexturePixels);
        height = std::min(height, kMaxTexturePixels);
    }
    // The free height placed above the text: 60 pixels of text in a box of 100 starts at 0, 20 or
    // 40. When the text is taller than the box this is negative for centre and bottom, so the
    // first lines start above the buffer.
    const float top = vAlignment_ == TextVAlignment::Top
                          ? 0.0f
                          : (boxHeight - textHeight) * (vAlignment_ == TextVAlignment::Center ? 0.5f : 1.0f);
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * height, 0);
    const float factor = alignmentFactor(hAlignment_);
    for (size_t i = 0; i < lines.size(); ++i) {
        const float lineTop = top + lineHeight * static_cast<float>(i);
        // Line tops only increase, so the remaining lines lie below the buffer as well.
        if (lineTop >= height) break;
        // Rounded so that each line starts on a whole pixel.
        const float penX = std::round((boxWidth - widths[i]) * factor);
        // The vertical position passed is the baseline: the line's top plus the ascender.
        font->drawLine(lines[i], pixelSize, penX, lineTop + std::round(metrics.ascender), alpha, width, height);
    }
    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        // White multiplied by its alpha equals the alpha, so a coverage of 128 becomes 128 in all
        // four channels.
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = rgba[i * 4 + 3] = alpha[i];  // white, premultiplied
    }
    Texture2D* texture = Texture2D::createWithPixels(std::move(rgba), width, height);
    if (!texture) {
        log("LabelTTF: the text texture could not be made");
        return false;
    }
    // On a shared page the labels drawn one after another bind one texture and cost one draw call.
    SharedTexturePages::getInstance()->place(texture);
    texture_ = texture;
    return true;
}

void LabelTTF::draw(Renderer& renderer) {
    if (!texture_) return;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The texture's top-left pixel sits at the content's top-left corner; a clipped texture covers less.
    const Size size = getContentSize();
    // The texture was rounded up to whole pixels and can be slightly larger than the content. A
    // content width of 50.25 points at scale 2 is 100.5 pixels in a 101 pixel texture: the quad
    // stays 50.25 wide and u1 becomes 100.5 / 101, which cuts off the surplus.
    const float width = std::min(size.width, texture_->getPixelsWide() / scale);
    const float height = std::min(size.height, texture_->getPixelsHigh() / scale);
    const float u1 = std::min(1.0f, width * scale / texture_->getPixelsWide());
    const float v1 = std::min(1.0f, height * scale / texture_->getPixelsHigh());
    Quad quad;
    quad.bl.x = quad.tl.x = 0;
    quad.br.x = quad.tr.x = width;
    // The quad hangs from the top edge, so a clipped texture leaves its gap at the bottom. y grows
    // upwards while v grows downwards, hence v = 0 at the top.
    quad.tl.y = quad.tr.y = size.height;
    quad.bl.y = quad.br.y = size.height - height;
    quad.bl.u = quad.tl.u = 0;
    quad.br.u = quad.tr.u = u1;
    quad.tl.v = quad.tr.v = 0;
    quad.bl.v = quad.br.v = v1;
    const Color4B color = vertexColorFor(getDisplayedColor(), getDisplayedOpacity(), blend_);
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    renderer.drawQuads(&quad, 1, texture_.get(), blend_);
}

}  // namespace engine
