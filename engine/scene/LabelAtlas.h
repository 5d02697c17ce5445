#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

/// A label drawn from a character map: an image of equal cells, read left to right and top to
/// bottom, holding consecutive characters from `startChar` on. Cell sizes are in points (a "-hd"
/// map has twice the pixels). The content size is the number of characters times the item width
/// by the item height; a character outside the map keeps its cell but draws nothing (logged once
/// per label).
class LabelAtlas : public Node {
public:
    /// Null, with a log line, if the image is missing or smaller than one cell.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, float itemWidth,
                              float itemHeight, unsigned startChar);
    bool init(const std::string& text, const std::string& charMapFile, float itemWidth, float itemHeight,
              unsigned startChar);

    /// Replaces the text (one character per byte) and lays it out again.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    Texture2D* getTexture() const { return texture_.get(); }
    /// How many characters the map holds.
    unsigned getCapacity() const { return columns_ * rows_; }

    void draw(Renderer& renderer) override;

private:
    void layout();

    std::string text_;
    RefPtr<Texture2D> texture_;
    float itemWidth_ = 0;
    float itemHeight_ = 0;
    unsigned startChar_ = 0;
    unsigned columns_ = 0;
    unsigned rows_ = 0;
    float cellPixelsWide_ = 0;
    float cellPixelsHigh_ = 0;
    bool reportedOutside_ = false;
    BlendFunc blend_ = BlendFunc::premultipliedAlpha();
    std::vector<Quad> quads_;
};

}  // namespace engine
