#pragma once

#include <cstddef>

#include "engine/base/Color.h"
#include "engine/render/Mat4.h"

namespace engine {

class Node;
class Texture2D;

/// One vertex as the renderer takes it: position in the drawing node's own space (points), colour,
/// texture coordinate. 24 bytes, the layout the shaders read. The colour is used as it is (texture
/// colour times vertex colour), so with the default blend function (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
/// it must be premultiplied by its alpha. Texture coordinate (0, 0) is the first pixel of
/// Texture2D::getPixels (the top-left corner of the image), (1, 1) the last.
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

    // --- for nodes that draw with GL themselves --------------------------------------------------
    /// Draws what has been batched so far; a node that issues its own GL draw calls calls this first.
    virtual void flush() {}
    /// Projection times model-view of the node being drawn (its own space to clip space): the matrix
    /// such a node loads into its shader. A renderer without GL answers the identity.
    virtual Mat4 getModelViewProjection() const { return Mat4::identity(); }
    /// Counts draw calls a node made itself, so that the frame's figure includes them.
    virtual void addDrawCalls(unsigned count) { (void)count; }

    // --- offscreen pictures ----------------------------------------------------------------------
    /// Draws `root` and its subtree, as the frame would show it alone, into an offscreen picture of
    /// the window's size in pixels kept for `root`, instead of into the frame. False if this renderer
    /// has no offscreen pictures; then nothing was drawn. A picture that a frame does not draw into
    /// is released at the end of that frame.
    virtual bool drawOffscreen(Node& root) {
        (void)root;
        return false;
    }
    /// Covers the whole window with the pictures of `from` and `to` drawn this frame, mixed pixel by
    /// pixel: `from` times (1 - weight) plus `to` times weight, weight from 0 to 1. A null `from`, or
    /// one without a picture this frame, counts as the clear colour.
    virtual void drawOffscreenBlend(const Node* from, const Node& to, float weight) {
        (void)from;
        (void)to;
        (void)weight;
    }
};

}  // namespace engine
