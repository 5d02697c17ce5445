/*
 * Collects the quads of a whole tree of sprites and sends them to the renderer from one node.
 * visit calls draw, which refills quads_ through appendQuads and appendSubtree, with vertices
 * already transformed into this node's space. Normally all of them go out in one call. With
 * trimming on, each quad is split by its cached TexelCoverage into opaque and blended parts, which
 * are cut at the covered line and drawn separately. The downcasts made while collecting rely on
 * canDraw, which both addChild overrides consult before a node enters the tree.
 */
#include "engine/scene/SpriteBatchNode.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// Moves x and y only; z holds the sprite's vertex depth and must stay as set.
void transformVertex(const AffineTransform& t, Vertex& vertex) {
    const Vec2 p = t.apply({vertex.x, vertex.y});
    vertex.x = p.x;
    vertex.y = p.y;
}

/// Appends `sprite` and its subtree in the order Node::visit would draw them.
void appendSubtree(const Sprite& sprite, const AffineTransform& parentTransform, std::vector<Quad>& quads) {
    // An invisible sprite hides its whole subtree, as no child is reached after this return.
    if (!sprite.isVisible()) return;
    const AffineTransform transform = parentTransform.concat(sprite.nodeToParentTransform());
    const std::vector<Node*>& children = sprite.getChildren();
    size_t i = 0;
    // Relies on the children being sorted by z-order. With orders -1, 0 and 2, the first child
    // goes before the sprite's own quad and the other two after it, so the index carries on into
    // the last loop.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        appendSubtree(static_cast<const Sprite&>(*children[i]), transform, quads);
    }
    // A sprite without a texture adds no quad of its own, but its children are still appended.
    if (sprite.getTexture()) {
        Quad quad = sprite.getQuad();
        quad.bl.z = quad.br.z = quad.tl.z = quad.tr.z = sprite.getVertexZ();
        transformVertex(transform, quad.bl);
        transformVertex(transform, quad.br);
        transformVertex(transform, quad.tl);
        transformVertex(transform, quad.tr);
        quads.push_back(quad);
    }
    for (; i < children.size(); ++i) appendSubtree(static_cast<const Sprite&>(*children[i]), transform, quads);
}

}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile, unsigned capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    return createAutoreleased<SpriteBatchNode>(texture, capacity);
}

bool SpriteBatchNode::init(Texture2D* texture, unsigned capacity) {
    if (!texture || !Node::init()) return false;
    texture_ = texture;
    quads_.reserve(capacity);
    return true;
}

// Checks the whole subtree, because a sprite outside a batch node may have gathered children of
// any kind or texture. It stops at the first misfit, so one refusal logs one line. With assertions
// compiled out, a null or non-sprite node is refused with a log line instead.
bool SpriteBatchNode::canDraw(const Node* node) const {
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    assert(sprite && "SpriteBatchNode: only sprites can go into a batch node; add other nodes beside it");
    if (!sprite) {
        log("SpriteBatchNode: only sprites can go into a batch node; node not added");
        return false;
    }
    if (sprite->getTexture() != texture_) {
        log("SpriteBatchNode: a sprite on another texture cannot join this batch node; not added");
        return false;
    }
    for (const Node* child : sprite->getChildren()) {
        if (!canDraw(child)) return false;
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    assert(child && "addChild: the child must not be null");
    if (!canDraw(child)) return;
    Node::addChild(child, zOrder, tag);
}

// Starts from the identity, so this node's own transform is not in the vertices.
void SpriteBatchNode::appendQuads(std::vector<Quad>& quads) const {
    for (const Node* child : getChildren()) {
        appendSubtree(static_cast<const Sprite&>(*child), AffineTransform::identity(), quads);
    }
}

void SpriteBatchNode::visit(Renderer& renderer) {
    if (!isVisible()) return;
    renderer.beginNode(*this);
    draw(renderer);
    renderer.endNode(*this);
}

// Recovers the pixel rectangle from the texture coordinates. Taking the smallest and largest
// values makes flipped and unflipped quads share one cache entry. Rounding removes floating-point
// error: u from 20/256 to 60/256 in a texture 256 wide gives x = 20 and width 40. The returned
// pointer lasts only until the next call, which may clear or grow the list.
const TexelCoverage* SpriteBatchNode::coverageFor(const Quad& quad) {
    const float width = static_cast<float>(texture_->getPixelsWide());
    const float height = static_cast<float>(texture_->getPixelsHigh());
    const float u0 = std::min({quad.bl.u, quad.br.u, quad.tl.u, quad.tr.u});
    const float u1 = std::max({quad.bl.u, quad.br.u, quad.tl.u, quad.tr.u});
    const float v0 = std::min({quad.bl.v, quad.br.v, quad.tl.v, quad.tr.v});
    const float v1 = std::max({quad.bl.v, quad.br.v, quad.tl.v, quad.tr.v});
    PixelRect rect;
    rect.x = static_cast<int>(std::lround(u0 * width));
    rect.y = static_cast<int>(std::lround(v0 * height));
    rect.width = static_cast<int>(std::lround(u1 * width)) - rect.x;
    rect.height = static_cast<int>(std::lround(v1 * height)) - rect.y;
    // A new generation means the texture's content may differ, so coverages computed earlier no
    // longer hold.
    if (texture_->getGeneration() != coverageGeneration_) {
        coverages_.clear();
        coverageGeneration_ = texture_->getGeneration();
    }
    // Entries whose coverage is not known are kept as well, so the texels are not examined again
    // each frame just to fail again.
    for (const TexelCoverage& coverage : coverages_) {
        if (coverage.getRect() == rect) return coverage.isKnown() ? &coverage : nullptr;
    }
    coverages_.emplace_back(*texture_, rect);
    return coverages_.back().isKnown() ? &coverages_.back() : nullptr;
}

// Compacts the list in place: each part is copied out, perhaps cut, and written to a slot at or
// before the one it was read from, so nothing unread is overwritten.
void SpriteBatchNode::dropCoveredParts(std::vector<Quad>& parts) const {
    const float line = coveredBelow_;
    if (!(line > -std::numeric_limits<float>::infinity())) return;
    size_t kept = 0;
    for (Quad part : parts) {
        // Only axis-parallel parts with their bottom below their top can be compared with a
        // horizontal line; others are kept whole.
        const bool upright = part.bl.x == part.tl.x && part.br.x == part.tr.x && part.bl.y == part.br.y &&
                             part.tl.y == part.tr.y && part.bl.y < part.tl.y;
        if (upright && part.tl.y <= line) continue;  // wholly covered
        auto same = [](const Vertex& a, const Vertex& b) {
            return a.z == b.z && a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
                   a.color.a == b.color.a;
        };
        // cutAt interpolates only u and v, so depth and colour must be equal along each vertical
        // edge for the cut part to look the same.
        if (upright && part.bl.y < line && same(part.bl, part.tl) && same(part.br, part.tr)) {
            // The new bottom edge lies exactly on the line, its texture coordinates where it cuts.
            const float t = (line - part.bl.y) / (part.tl.y - part.bl.y);
            // For a part from y = 10 to 50 and a line at 20, t is 0.25. With v going from 0.8 at
            // the bottom to 0.4 at the top, the new bottom edge gets v = 0.7.
            auto cutAt = [t, line](const Vertex& low, const Vertex& high) {
                Vertex v = low;
                v.u = low.u + (high.u - low.u) * t;
                v.v = low.v + (high.v - low.v) * t;
                v.y = line;
                return v;
            };
            part.bl = cutAt(part.bl, part.tl);
            part.br = cutAt(part.br, part.tr);
        }
        parts[kept++] = part;
    }
    parts.resize(kept);
}

void SpriteBatchNode::draw(Renderer& renderer) {
    quads_.clear();
    appendQuads(quads_);
    if (quads_.empty()) return;
    // Trimming needs premultiplied alpha: there an opaque source leaves nothing of the
    // destination, so replacing gives the same pixel as blending, and a wholly transparent one
    // changes nothing.
    if (!trimmedToCoverage_ || !(blendFunc_ == BlendFunc::premultipliedAlpha())) {
        renderer.drawQuads(quads_.data(), quads_.size(), texture_.get(), blendFunc_);
        return;
    }
    // Sprites are finished one at a time in drawing order, since a later one may overlap an
    // earlier one and must be drawn over it.
    for (const Quad& quad : quads_) {
        opaqueParts_.clear();
        blendedParts_.clear();
        const TexelCoverage* coverage = coverageFor(quad);
        // Without a usable split the quad is drawn whole and is not cut at the covered line
        // either.
        if (!coverage || !coverage->split(quad, opaqueParts_, blendedParts_)) {
            renderer.drawQuads(&quad, 1, texture_.get(), blendFunc_);
            continue;
        }
        // Opaque texels replace what is below only under a sprite that is itself opaque.
        const bool solid =
            quad.bl.color.a == 255 && quad.br.color.a == 255 && quad.tl.color.a == 255 && quad.tr.color.a == 255;
        // At sprite alpha 128 even opaque texels let the background through, so their parts join
        // the blended ones.
        if (!solid) {
            blendedParts_.insert(blendedParts_.end(), opaqueParts_.begin(), opaqueParts_.end());
            opaqueParts_.clear();
        }
        dropCoveredParts(opaqueParts_);
        dropCoveredParts(blendedParts_);
        // The parts of one sprite do not overlap, so their order among themselves does not matter.
        if (!opaqueParts_.empty()) {
            renderer.drawQuads(opaqueParts_.data(), opaqueParts_.size(), texture_.get(), BlendFunc::replace());
        }
        if (!blendedParts_.empty()) {
            renderer.drawQuads(blendedParts_.data(), blendedParts_.size(), texture_.get(), blendFunc_);
        }
    }
}

}  // namespace engine
