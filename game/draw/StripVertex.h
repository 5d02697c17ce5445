#pragma once

#include "engine/base/Color.h"

/// The vertex of the custom draw nodes, in their CPU arrays and GPU buffers alike: position in the
/// node's own space (x, y, z = vertex depth), a straight (not premultiplied) colour, and a texture
/// coordinate that only decides where the strip is drawn (see kShaderPositionLengthTextureColor).
struct StripVertex {
    float x = 0, y = 0, z = 0;
    engine::Color4B color;
    float u = 0, v = 0;
};
static_assert(sizeof(StripVertex) == 24, "StripVertex must stay 24 bytes: the GPU buffer is read with this stride");
