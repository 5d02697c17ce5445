#include "game/vehicles/SpriteParent.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

/// The batch node that draws what is added to `parent`, or null when `parent` is not batched.
engine::SpriteBatchNode* batchOf(engine::Node* parent) {
    if (auto* batch = dynamic_cast<engine::SpriteBatchNode*>(parent)) return batch;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(parent)) return sprite->getBatchNode();
    return nullptr;
}

}  // namespace

engine::Node* spriteParentFor(engine::Node* wanted, const engine::Sprite* sprite, engine::Node* fallback) {
    if (!wanted) return fallback;
    engine::SpriteBatchNode* batch = batchOf(wanted);
    if (batch && (!sprite->getTexture() || sprite->getTexture() != batch->getTexture())) return fallback;
    return wanted;
}
