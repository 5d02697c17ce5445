#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/TexelCoverage.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

/// Draws many sprites of one texture with a single drawQuads call per frame. Its children (and
/// their children) must be sprites of that texture; they are ordered by z-order like any node's
/// children, and each one's transform up to the batch node is applied on the CPU, so the quads the
/// renderer gets are in the batch node's space, with each sprite's own vertex depth as z. Cameras of
/// the sprites inside are not used.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;

    /// A batch node on an image file; null, with a log line, if it is missing or does not decode.
    /// `capacity` is the number of sprites room is made for at first (it grows as needed).
    static SpriteBatchNode* create(const std::string& imageFile, unsigned capacity = kDefaultCapacity);
    /// Null for a null texture.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = kDefaultCapacity);
    bool init(Texture2D* texture, unsigned capacity);

    Texture2D* getTexture() const { return texture_.get(); }
    /// Default: premultiplied alpha. Used for all the sprites of the batch.
    void setBlendFunc(BlendFunc blend) { blendFunc_ = blend; }
    BlendFunc getBlendFunc() const { return blendFunc_; }

    /// When on (and the blend function is premultiplied alpha), each upright sprite is drawn only
    /// where its image is not wholly transparent, and without blending where the image and the
    /// sprite are wholly opaque: the same pixels for less fill. Off by default: it costs a look at
    /// each frame's texels once, and a few more draw calls a frame.
    void setTrimmedToCoverage(bool on) { trimmedToCoverage_ = on; }
    bool isTrimmedToCoverage() const { return trimmedToCoverage_; }
    /// With trimming on, what the sprites would draw below `y` (in this node's space, where the
    /// sprites must be upright) is left out: the caller knows that opaque pixels drawn later in the
    /// frame replace all of it. Minus infinity (the default) leaves everything in.
    void setCoveredBelow(float y) { coveredBelow_ = y; }
    float getCoveredBelow() const { return coveredBelow_; }

    using Node::addChild;
    /// `child` must be a sprite. A sprite (or a child of it) on another texture, or without one, is
    /// not added: one log line.
    void addChild(Node* child, int zOrder, int tag) override;
    /// True when this batch node can draw `node` and everything under it: sprites of its texture.
    /// Logs one line when it cannot; asserts when something under it is not a sprite at all.
    bool canDraw(const Node* node) const;

    /// Draws all its visible sprites with one drawQuads call; the children are not visited one by one.
    void visit(Renderer& renderer) override;
    void draw(Renderer& renderer) override;
    /// Appends the quads of the visible sprites in drawing order, in this node's space: what draw()
    /// hands the renderer.
    void appendQuads(std::vector<Quad>& quads) const;

private:
    /// Drops the parts of `parts` below the covered line, and cuts those that cross it there.
    void dropCoveredParts(std::vector<Quad>& parts) const;
    /// The coverage of the texture rectangle `quad` shows, or null.
    const TexelCoverage* coverageFor(const Quad& quad);

    RefPtr<Texture2D> texture_;
    BlendFunc blendFunc_ = BlendFunc::premultipliedAlpha();
    std::vector<Quad> quads_;  // kept between frames so that drawing does not allocate
    bool trimmedToCoverage_ = false;
    float coveredBelow_ = -std::numeric_limits<float>::infinity();
    std::vector<TexelCoverage> coverages_;  // of the texture as it was at this generation:
    unsigned coverageGeneration_ = 0;
    std::vector<Quad> opaqueParts_;
    std::vector<Quad> blendedParts_;
};

}  // namespace engine
