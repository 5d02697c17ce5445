/*
 * Makes one transparent square texture and registers named rectangles of it in the shared
 * sprite-frame cache; destruction clears the cache first and then gives back the texture.
 */
#include "BlankSheetFrames.h"

#include <cstdint>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

BlankSheetFrames::BlankSheetFrames(int sheetSize, const std::vector<BlankFrame>& frames) {
    // Four bytes a pixel, widened before multiplying so that the product is not computed in int: a
    // side of 2048 needs 16,777,216 bytes.
    const size_t bytes = static_cast<size_t>(sheetSize) * static_cast<size_t>(sheetSize) * 4;
    sheet = engine::Texture2D::createWithPixels(std::vector<uint8_t>(bytes, 0), sheetSize, sheetSize);
    // This reference is given back in the destructor, so getTexture stays valid as long as this
    // object lives.
    sheet->retain();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const BlankFrame& frame : frames) {
        cache->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(sheet, engine::Rect(frame.x, frame.y, frame.w, frame.h)),
            frame.name);
    }
}

BlankSheetFrames::~BlankSheetFrames() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::releaseAndClear(sheet);
}
