#pragma once

namespace engine {

class Node;

/// What a scene-graph walk draws into. `Node::visit` brackets each visible node with `beginNode` and
/// `endNode`; the renderer keeps the transform (and camera) stack, and each node's `draw` issues its
/// own drawing through it. Headless runs use no renderer at all.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Pushes the node's transform (and, for a node whose camera is set, its perspective view).
    virtual void beginNode(const Node& node) = 0;
    /// Pops what `beginNode` pushed.
    virtual void endNode(const Node& node) = 0;
};

}  // namespace engine
