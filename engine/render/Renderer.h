#pragma once

#include <cstddef>

#include "engine/base/Color.h"

namespace engine {

class Node;
class Texture2D;

/// One vertex as the renderer takes it: position in the drawing node's own space (points), colour,
/// texture coordinate. 24 bytes, the layout the shaders read.
struct Vertex {
    float x = 0, y = 0, z = 0;
    Color4B color;
    float u = 0, v = 0;
};
static_assert(sizeof(Vertex) == 24, "Vertex must stay 24 bytes: the shaders read this layout");

/// Two triangles: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

/// What a scene-graph walk draws into. `Node::visit` brackets each visible node with `beginNode` and
/// `endNode`; the renderer keeps the transform (and camera) stack, and each node's `draw` hands it
/// geometry in the node's own space. Headless runs use no renderer at all.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Pushes the node's transform (and, for a node whose camera is set, its perspective view).
    virtual void beginNode(const Node& node) = 0;
    /// Pops what `beginNode` pushed.
    virtual void endNode(const Node& node) = 0;

    /// Draws textured (or, with a null texture, plain coloured) quads with the current transform.
    /// Consecutive calls with the same texture and blend function may be batched into one draw call.
    virtual void drawQuads(const Quad* quads, size_t count, const Texture2D* texture, BlendFunc blend) = 0;
};

}  // namespace engine
