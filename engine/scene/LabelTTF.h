#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextAlignment.h"

namespace engine {

/// A text label in a system font, measured and rasterised with FreeType into one texture (white
/// glyphs with premultiplied alpha, at the content scale factor's resolution) and drawn as one quad.
/// The texture's pixels are also put on one of the engine's shared texture pages, which the
/// renderer draws them from, so that labels drawn in a row cost one draw call.
/// Font names: a ".ttf"/".otf" resource name or path is used as it is; any other name ("Arial",
/// "Helvetica", ...) maps to the metric-compatible Liberation Sans (Liberation Sans Bold when the
/// name holds "Bold"), or DejaVu Sans where Liberation is not installed.
/// Without dimensions the content size is the widest line by the line height times the lines
/// ("\n" starts a line), in points; with dimensions the text is wrapped at word boundaries to the
/// width (if it is not 0) and placed in that box by the alignments.
class LabelTTF : public Node {
public:
    /// `fontSize` in points; the lines are centred on the widest one. Null, with a log line, when
    /// no font can be opened.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::Top);
    bool init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
              TextHAlignment hAlignment, TextVAlignment vAlignment);

    /// Replaces the text (UTF-8) and renders it again.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    /// Points.
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    /// (0, 0): as large as the text; a width of 0 with a height: no wrapping.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    /// The rendered text, null while the text is empty; owned by the label.
    Texture2D* getTexture() const { return texture_.get(); }
    /// The font file the label draws with.
    const std::string& getFontFile() const { return fontFile_; }

    /// The font file a name stands for (see the class comment); empty if none can be found.
    static std::string fontFileForName(const std::string& fontName);

    void draw(Renderer& renderer) override;

    /// Textures are capped at this many pixels a side; longer text is clipped, with a log line.
    static constexpr int kMaxTexturePixels = 4096;

private:
    bool render();

    std::string text_;
    std::string fontName_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    BlendFunc blend_ = BlendFunc::premultipliedAlpha();
    RefPtr<Texture2D> texture_;
};

}  // namespace engine
