#pragma once

#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

namespace rendertest {

/// The window the known scene is laid out for, in points.
constexpr float kSceneWidth = 160;
constexpr float kSceneHeight = 120;

/// A 2 x 2 texture: red, green on the top row; blue, white below.
engine::Texture2D* makeQuadrantTexture();

/// The known scene: a red-to-blue gradient layer over the window, a yellow-tinted quadrant sprite at
/// (110, 5) sized 40 x 40, a half-transparent green strip spanning (40, 30) to (120, 90) seen by a
/// camera twice as far away as the default eye (so it shows half as large about the window centre),
/// and an untextured white square at (10, 90) sized 20 x 20 drawn after the camera node.
engine::Scene* makeKnownScene(engine::Texture2D* texture);

}  // namespace rendertest
