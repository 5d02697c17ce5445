#pragma once

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// A sprite of the cached frame `frameName`, or a blank one when the cache lacks it; the first miss
/// of each character (`reportedMissing`) gives one log line naming `owner` and what goes undrawn.
engine::Sprite* characterSpriteOfFrame(const char* frameName, const char* owner, const char* drawn,
                                       bool& reportedMissing);

/// Where a character's sprite can go: `wanted`, unless that is a batch node (or a sprite drawn by
/// one) whose texture is not the sprite's, since a batch draws only sprites of its own texture;
/// then, or when `wanted` is null, `fallback` (the character itself).
engine::Node* spriteParentFor(engine::Node* wanted, const engine::Sprite* sprite, engine::Node* fallback);
