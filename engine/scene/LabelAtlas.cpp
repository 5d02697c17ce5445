/*
 * Draws text from a texture cut into equal cells, one quad per byte that the map covers. Creation
 * loads the texture and works out how many whole cells fit in it; layout() then turns the text
 * into positions and texture coordinates, again whenever the text changes. draw() adds only the
 * colour and hands the stored quads to the renderer. Cell sizes are kept both in points, for
 * placing quads, and in pixels, for finding cells in the texture.
 */
#include "engine/scene/LabelAtlas.h"

#include <cassert>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/VertexColor.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, float itemWidth,
                               float itemHeight, unsigned startChar) {
    return createAutoreleased<LabelAtlas>(text, charMapFile, itemWidth, itemHeight, startChar);
}

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile, float itemWidth, float itemHeight,
                      unsigned startChar) {
    assert(itemWidth > 0 && itemHeight > 0 && "LabelAtlas: give the cell size of the character map in points");
    // Written as !(x > 0) so that NaN is refused too, also in builds where assert does nothing.
    if (!Node::init() || !(itemWidth > 0) || !(itemHeight > 0)) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) {
        log("LabelAtlas: character map \"%s\" could not be loaded", charMapFile.c_str());
        return false;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Points become pixels because the texture is measured in pixels: at scale 2 a 16-point cell
    // covers 32 of them.
    cellPixelsWide_ = itemWidth * scale;
    cellPixelsHigh_ = itemHeight * scale;
    // A tiny tolerance keeps a map whose size is an exact multiple of a fractional cell from losing a column.
    columns_ = static_cast<unsigned>(std::floor(texture->getPixelsWide() / cellPixelsWide_ + 1e-4f));
    // A partial row at the bottom is dropped: 100 pixels with 32-pixel cells give 3 rows.
    rows_ = static_cast<unsigned>(std::floor(texture->getPixelsHigh() / cellPixelsHigh_ + 1e-4f));
    // layout() divides by columns_, so it must not be zero.
    if (columns_ == 0 || rows_ == 0) {
        log("LabelAtlas: character map \"%s\" (%d x %d pixels) is smaller than one %g x %g cell", charMapFile.c_str(),
            texture->getPixelsWide(), texture->getPixelsHigh(), cellPixelsWide_, cellPixelsHigh_);
        return false;
    }
    texture_ = texture;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    setAnchorPoint({0, 0});
    // Set directly, since setString() would return early for an empty text and leave the content
    // size unset.
    text_ = text;
    layout();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void LabelAtlas::layout() {
    quads_.clear();
    const float texelWidth = 1.0f / texture_->getPixelsWide();
    const float texelHeight = 1.0f / texture_->getPixelsHigh();
    for (size_t i = 0; i < text_.size(); ++i) {
        // Without the cast, bytes above 127 would turn negative where char is signed.
        const unsigned code = static_cast<unsigned char>(text_[i]);
        if (code < startChar_ || code - startChar_ >= getCapacity()) {
            if (!reportedOutside_) {
                log("LabelAtlas: character %u is not in the character map; it is left blank", code);
                reportedOutside_ = true;
            }
            continue;
        }
        // Cells count along rows: with 4 columns, index 5 is column 1 of row 1.
        const unsigned index = code - startChar_;
        const float u0 = (index % columns_) * cellPixelsWide_ * texelWidth;
        const float v0 = (index / columns_) * cellPixelsHigh_ * texelHeight;
        const float u1 = u0 + cellPixelsWide_ * texelWidth;
        const float v1 = v0 + cellPixelsHigh_ * texelHeight;
        // Placed by the byte's position, not by the quad count, so skipped characters leave a gap.
        const float left = static_cast<float>(i) * itemWidth_;
        Quad quad;
        quad.bl.x = quad.tl.x = left;
        quad.br.x = quad.tr.x = left + itemWidth_;
        quad.bl.y = quad.br.y = 0;
        quad.tl.y = quad.tr.y = itemHeight_;
        quad.bl.u = quad.tl.u = u0;
        quad.br.u = quad.tr.u = u1;
        // v grows downwards in the image while y grows upwards, so the top corners take the
        // smaller v.
        quad.tl.v = quad.tr.v = v0;
        quad.bl.v = quad.br.v = v1;
        quads_.push_back(quad);
    }
    setContentSize(Size(static_cast<float>(text_.size()) * itemWidth_, itemHeight_));
}

void LabelAtlas::draw(Renderer& renderer) {
    if (quads_.empty()) return;
    const Color4B color = vertexColorFor(getDisplayedColor(), getDisplayedOpacity(), blend_);
    // Coloured at each draw, so colour, opacity and blend changes need no new layout.
    for (Quad& quad : quads_) quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    renderer.drawQuads(quads_.data(), quads_.size(), texture_.get(), blend_);
}

}  // namespace engine
