#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextAlignment.h"

namespace engine {

/// A text label drawn from a bitmap font (BMFont text format, one PNG page): one textured quad per
/// glyph. Its content size comes from the glyph metrics: the widest line by the line height times
/// the number of lines ("\n" starts a line), in points. A font's pixels are divided by the content
/// scale factor, so a "-hd" font (twice the pixels) used at factor 2 gives the same size in points.
/// Characters the font lacks are skipped (each logged once per font).
class LabelBMFont : public Node {
public:
    /// Null, with a log line, when the font file or its page image is missing or malformed.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, TextHAlignment alignment);
    bool init(const std::string& text, const std::string& fntFile, TextHAlignment alignment);
    bool init(const std::string& text, const std::string& fntFile) { return init(text, fntFile, TextHAlignment::Left); }

    /// Replaces the text (UTF-8) and lays it out again; the content size follows.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// How lines shorter than the widest one sit across the label (matters for multi-line text only).
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    /// The font's page texture (retained by the label).
    Texture2D* getTexture() const { return texture_.get(); }
    const std::string& getFntFile() const { return fntFile_; }

    /// Emits one quad per visible glyph, coloured with the displayed colour and opacity.
    void draw(Renderer& renderer) override;

    /// Forgets the cached font files (labels keep what they use).
    static void purgeCachedData();

private:
    void layout();

    std::string text_;
    std::string fntFile_;
    TextHAlignment alignment_ = TextHAlignment::Left;
    RefPtr<BMFontConfiguration> configuration_;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::premultipliedAlpha();
    std::vector<Quad> quads_;
};

}  // namespace engine
