/*
 * Turns a frame name into a sprite and picks the node to attach it to, so missing art or a
 * mismatched batch costs a picture rather than a failure.
 */
#include "game/vehicles/CharacterSprites.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

/// The batch node that draws what is added to `parent`, or null when `parent` is not batched.
engine::SpriteBatchNode* batchOf(engine::Node* parent) {
    if (auto* batch = dynamic_cast<engine::SpriteBatchNode*>(parent)) return batch;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(parent)) return sprite->getBatchNode();
    return nullptr;
}

}  // namespace

engine::Sprite* characterSpriteOfFrame(const char* frameName, const char* owner, const char* drawn,
                                       bool& reportedMissing) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName);
    // A missing frame and a failed sprite creation both fall through to the blank sprite.
    if (engine::Sprite* sprite = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr) return sprite;
    // The caller holds the flag, so a later miss under another frame name is silent too.
    if (!reportedMissing) {
        engine::log("%s: no frame \"%s\" in the sprite-frame cache; the %s is drawn without it", owner, frameName,
                    drawn);
        reportedMissing = true;
    }
    return engine::Sprite::create();
}

engine::Node* spriteParentFor(engine::Node* wanted, const engine::Sprite* sprite, engine::Node* fallback) {
    if (!wanted) return fallback;
    engine::SpriteBatchNode* batch = batchOf(wanted);
    // A blank sprite has no texture and goes to the fallback, even if the batch's texture is null
    // too.
    if (batch && (!sprite->getTexture() || sprite->getTexture() != batch->getTexture())) return fallback;
    return wanted;
}
