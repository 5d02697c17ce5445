#pragma once

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// Where a character's sprite can go: `wanted`, unless that is a batch node (or a sprite drawn by
/// one) whose texture is not the sprite's, since a batch draws only sprites of its own texture;
/// then, or when `wanted` is null, `fallback` (the character itself).
engine::Node* spriteParentFor(engine::Node* wanted, const engine::Sprite* sprite, engine::Node* fallback);
